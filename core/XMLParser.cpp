/*
 * Reads XML one element at a time: OpenFile loads the whole text into memory, and each NextElement
 * call takes characters from NextChar until a start tag, end tag, text or instruction is complete.
 * Between calls mSection holds the names of the open elements, joined by '/'; a start tag extends
 * it and an end tag must match its last name. mPushBack holds characters to be read before the
 * rest of the text, which lets a tag that closes itself yield a separate end element on the next
 * call. A failure stops NextElement until a file is opened successfully.
 */
#include "core/XMLParser.h"

#include "core/FileRead.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Kite {

namespace {
// The white space of the C locale, independent of the current locale.
bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool EndsWith(const std::string& s, const char* tail, size_t n)
{
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
}  // namespace

// A missing attribute and one with an empty value look the same here.
std::string XMLElement::GetAttribute(const std::string& name) const
{
    auto it = mAttributes.find(name);
    return it == mAttributes.end() ? std::string() : it->second;
}

XMLParser::XMLParser() : mLineNum(0), mOpen(false), mNext(0), mHasFailed(false)
{}

XMLParser::~XMLParser()
{
    Close();
}

// Frees the text but leaves the line number, the section and any error as they were; with mOpen
// false, NextElement gives nothing more.
void XMLParser::Close()
{
    mOpen = false;
    mText.clear();
    mText.shrink_to_fit();
    mNext = 0;
}

bool XMLParser::OpenFile(const std::string& fileName)
{
    Close();
    mPushBack.clear();
    // One byte past the cap: a Ctrl-Z right at the cap still ends a text that fits.
    FileReadResult read = ReadFileCapped(fileName, kMaxFileBytes + 1);
    // A text-mode read ends the file at its first Ctrl-Z, however much follows.
    const std::vector<std::uint8_t>& bytes = read.bytes;
    // The index of the first 0x1A, or the size when there is none. The size limit applies to this
    // length, not to what follows it.
    const std::size_t end = std::size_t(std::find(bytes.begin(), bytes.end(), 0x1A) - bytes.begin());
    const bool tooLarge = read.IsRead() && end > kMaxFileBytes;
    if (!read.IsRead() || tooLarge) {
        mLineNum = 0;
        Fail((tooLarge ? "File Too Large " : "Unable to open file ") + fileName);
        return false;
    }
    // Line ends as a text-mode read gives them: "\r\n" becomes "\n".
    mText.reserve(end);
    // Only a '\r' right before a '\n' is dropped; a lone one is kept, and IsBlank counts it as
    // white space.
    for (std::size_t i = 0; i < end; ++i)
        if (!(bytes[i] == '\r' && i + 1 < end && bytes[i + 1] == '\n'))
            mText.push_back(bytes[i]);
    mOpen = true;
    mFileName = fileName;
    // Also clears the error of an earlier file, which would make NextElement refuse to read.
    Init();
    return true;
}

void XMLParser::Init()
{
    mSection.clear();
    mErrorText.clear();
    mPushBack.clear();
    mLineNum = 1;
    mHasFailed = false;
}

void XMLParser::Fail(const std::string& message)
{
    mHasFailed = true;
    mErrorText = message;
}

// Returns false when the name was there already; its value is then replaced. A name of "/" is
// stored but not listed in mAttributeNames.
bool XMLParser::AddAttribute(XMLElement* element, const std::string& name, const std::string& value)
{
    if (name != "/")
        element->mAttributeNames.push_back(name);
    auto result = element->mAttributes.insert(std::make_pair(name, value));
    if (!result.second) {
        result.first->second = value;
        return false;
    }
    return true;
}

// The last character pushed back is the first one read, so a string has to be pushed in reverse.
// Pushed characters leave mLineNum alone; only characters taken from mText count lines.
int XMLParser::NextChar()
{
    if (!mPushBack.empty()) {
        unsigned char c = static_cast<unsigned char>(mPushBack.back());
        mPushBack.pop_back();
        return c;
    }
    if (mNext >= mText.size())
        return EOF;
    int c = mText[mNext++];
    if (c == '\n')
        ++mLineNum;
    return c;
}

// Returns false at the end of the text as well as on a failure; only the failure sets mHasFailed.
bool XMLParser::NextElement(XMLElement* element)
{
    if (!mOpen || mHasFailed)
        return false;

    for (;;) {
        element->mType = XMLElement::TYPE_NONE;
        // Taken before the tag is read: for a <b> inside <a>, the start element reports "a" and
        // its end element "a/b".
        element->mSection = mSection;
        element->mValue.clear();
        element->mInstruction.clear();
        element->mAttributes.clear();
        element->mAttributeNames.clear();

        std::string attrName;
        std::string attrValue;
        std::string lastAttr;
        bool haveLastAttr = false;
        bool quoted = false;
        // A blank was seen but not stored; it takes effect only when another character follows, so
        // trailing blanks vanish.
        bool blankPending = false;
        bool inAttributes = false;
        bool afterEquals = false;
        // Set by a closing quote. It tells b="", which is complete, from b= with the value still
        // to come.
        bool valueEnded = false;
        bool instructionRest = false;  // an instruction's target is complete
        // The last non-blank character of the tag was a '/' outside quotes:
        // only then does a '>' close the tag by itself.
        bool slashBeforeClose = false;

        auto storeAttribute = [&]() {
            std::string name = XMLDecodeString(attrName);
            AddAttribute(element, name, XMLDecodeString(attrValue));
            lastAttr = name;
            haveLastAttr = true;
            attrName.clear();
            attrValue.clear();
            afterEquals = false;
            valueEnded = false;
        };

        bool finished = false;
        while (!finished) {
            int c = NextChar();
            if (c == EOF) {
                // Nothing but blanks was left, which is the normal end and not an error.
                if (element->mType == XMLElement::TYPE_NONE)
                    return false;
                Fail("Unexpected End of File");
                return false;
            }

            int type = element->mType;

            if (type == XMLElement::TYPE_COMMENT) {
                std::string& s = element->mInstruction;
                s += static_cast<char>(c);
                if (c == '>' && EndsWith(s, "-->", 3)) {
                    s.erase(s.size() - 3);
                    finished = true;
                }
                continue;
            }

            if (type == XMLElement::TYPE_INSTRUCTION) {
                // The blank itself goes to mInstruction: <?xml version="1.0"?> gives the value
                // "xml" and an instruction that starts with the blank before version.
                if (!instructionRest && IsBlank(c))
                    instructionRest = true;
                std::string& s = instructionRest ? element->mInstruction : element->mValue;
                s += static_cast<char>(c);
                if (c == '>' && EndsWith(s, "?>", 2)) {
                    s.erase(s.size() - 2);
                    finished = true;
                }
                continue;
            }

            bool inText = (type == XMLElement::TYPE_NONE || type == XMLElement::TYPE_TEXT);

            if (c == '"') {
                quoted = !quoted;
                if (!inText) {
                    if (!quoted)
                        valueEnded = true;
                    // A slash inside quotes belongs to the value, so b="x/" does not close the
                    // tag.
                    slashBeforeClose = false;
                    continue;
                }
                // In text the quote is stored like any other character.
            } else if (!quoted) {
                if (c == '<') {
                    if (type == XMLElement::TYPE_TEXT) {
                        // Ends the text; the next call reads this '<' again as the start of a tag.
                        mPushBack.push_back('<');
                        break;
                    }
                    if (type == XMLElement::TYPE_NONE) {
                        element->mType = XMLElement::TYPE_START;
                        continue;
                    }
                    Fail("Unexpected '<'");
                    return false;
                }
                if (c == '>') {
                    if (type == XMLElement::TYPE_START) {
                        valueEnded = false;
                        bool closes = false;
                        // The slash stood apart after a blank, as in <a />, and is not stored as
                        // an attribute.
                        if (attrName == "/") {
                            closes = slashBeforeClose;
                        } else {
                            if (!attrName.empty())
                                storeAttribute();
                            // The slash was collected with what stood before it and has to be cut
                            // off again: <a/> left the name "a/", and <a b="x"/> stored b as "x/".
                            if (slashBeforeClose) {
                                std::string& name = element->mValue;
                                if (!haveLastAttr) {
                                    if (EndsWith(name, "/", 1)) {
                                        name.erase(name.size() - 1);
                                        closes = true;
                                    }
                                } else {
                                    std::string& v = element->mAttributes[lastAttr];
                                    if (EndsWith(v, "/", 1)) {
                                        v.erase(v.size() - 1);
                                        closes = true;
                                    }
                                }
                            }
                        }
                        attrName.clear();
                        attrValue.clear();
                        const std::string& name = element->mValue;
                        if (closes) {
                            // The end tag is queued as text, so the next call reads it and takes
                            // the name off mSection in the usual way. The name is still undecoded
                            // here, as it is in mSection, so the two match.
                            std::string end = "</" + name + ">";
                            mPushBack.insert(mPushBack.end(), end.rbegin(), end.rend());
                        }
                        if (!mSection.empty())
                            mSection += "/";
                        mSection += name;
                        break;
                    }
                    if (type == XMLElement::TYPE_END) {
                        // With mSection "a/b", slash is 1, part is "b" and the section becomes
                        // "a". With "a" alone there is no slash, and the section becomes empty.
                        size_t slash = mSection.rfind('/');
                        if (slash == std::string::npos && mSection.empty()) {
                            Fail("Unexpected End");
                            return false;
                        }
                        std::string part = slash == std::string::npos ? mSection : mSection.substr(slash + 1);
                        if (part != element->mValue) {
                            Fail("End '" + element->mValue + "' Doesn't Match Start '" + part + "'");
                            return false;
                        }
                        if (slash == std::string::npos)
                            mSection.clear();
                        else
                            mSection.erase(slash);
                        break;
                    }
                    Fail("Unexpected '>'");
                    return false;
                }
                if (c == '/' && type == XMLElement::TYPE_START && element->mValue.empty()) {
                    element->mType = XMLElement::TYPE_END;
                    continue;
                }
                if (c == '?' && type == XMLElement::TYPE_START && element->mValue.empty()) {
                    element->mType = XMLElement::TYPE_INSTRUCTION;
                    continue;
                }
                if (IsBlank(c)) {
                    // Blanks before the first character are dropped, and a run between words
                    // becomes one space: "  a \n b " gives "a b".
                    if (!element->mValue.empty())
                        blankPending = true;
                    // From here on quotes and '>' lose their meaning until "-->" is found, so a
                    // comment may hold markup.
                    if (type == XMLElement::TYPE_START && element->mValue == "!--")
                        element->mType = XMLElement::TYPE_COMMENT;
                    continue;
                }
                if (c < 0x21) {
                    Fail("Illegal Character");
                    return false;
                }
            }

            // An ordinary character (or any character while quoted).
            slashBeforeClose = (c == '/' && !quoted);
            if (element->mType == XMLElement::TYPE_NONE)
                element->mType = XMLElement::TYPE_TEXT;
            type = element->mType;

            if (type != XMLElement::TYPE_START) {
                if (blankPending) {
                    element->mValue += ' ';
                    blankPending = false;
                }
                element->mValue += static_cast<char>(c);
                continue;
            }

            // An '=' inside quotes is data: a="x=y" keeps its whole value.
            bool separator = (c == '=' && !quoted);
            // The first blank ends the element's name. A later one ends an attribute that has no
            // '=', such as b in <a b c>, or whose value is complete, but not the one in b = "1",
            // where the blanks only surround the '='.
            if (blankPending) {
                blankPending = false;
                if (!inAttributes)
                    inAttributes = true;
                else if (!afterEquals && !separator)
                    storeAttribute();
                else if (afterEquals && (!attrValue.empty() || valueEnded))
                    storeAttribute();
            }
            if (!inAttributes)
                element->mValue += static_cast<char>(c);
            else if (separator) {
                afterEquals = true;
                valueEnded = false;
            } else if (afterEquals)
                attrValue += static_cast<char>(c);
            else
                attrName += static_cast<char>(c);
        }

        if (!attrName.empty())
            storeAttribute();
        // Decoded last, so that "&lt;" cannot open a tag and the characters from "&nbsp;" and
        // "&cr;" escape the collapsing of blanks.
        element->mValue = XMLDecodeString(element->mValue);
        if (element->mType != XMLElement::TYPE_COMMENT)
            return true;
        // A comment is dropped; read on.
    }
}

// Works in one pass and does not read its own output again, so "&amp;lt;" gives "&lt;". An '&'
// with no ';' anywhere after it is kept as it is.
std::string XMLDecodeString(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        size_t semi;
        if (c != '&' || (semi = text.find(';', i + 1)) == std::string::npos) {
            out += c;
            ++i;
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        if (name == "lt")
            out += '<';
        else if (name == "amp")
            out += '&';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name == "nbsp")
            out += ' ';
        else if (name == "cr")
            out += '\n';
        else
            out += '&';
        i = semi + 1;
    }
    return out;
}

}  // namespace Kite
