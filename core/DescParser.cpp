/*
 * Turns descriptor text into trees of value nodes and runs them as commands. LoadDescriptor cuts
 * the bytes of a file into command texts, ParseDescriptorLine has ParseToList build a tree from
 * each, and HandleCommand receives that tree. Names are still unresolved at that point: GetValues
 * and the DataTo... methods look them up through GetDefine when a parameter is converted. A list
 * owns its children, so the conversions copy values out of a define instead of sharing its nodes.
 * A false result from a command ends the load, with mError holding the text where one was set.
 */
#include "core/DescParser.h"

#include "core/Common.h"
#include "core/FileRead.h"

namespace Kite {

// ---- Value nodes ----

DataElement* SingleDataElement::Duplicate() const
{
    return new SingleDataElement(mString);
}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement()
{
    // The base constructor leaves mIsList false; without this line the copy would be taken for a
    // token and cast to the wrong type.
    mIsList = true;
    for (const DataElement* e : other.mElementVector)
        mElementVector.push_back(e->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other)
{
    // Without this test Clear would delete the very children that are about to be copied.
    if (this == &other)
        return *this;
    Clear();
    for (const DataElement* e : other.mElementVector)
        mElementVector.push_back(e->Duplicate());
    return *this;
}

ListDataElement::~ListDataElement()
{
    Clear();
}

void ListDataElement::Clear()
{
    // Deleting a child list runs its own destructor, so the whole subtree goes and pointers kept
    // to nodes inside it become invalid.
    for (DataElement* e : mElementVector)
        delete e;
    mElementVector.clear();
}

DataElement* ListDataElement::Duplicate() const
{
    return new ListDataElement(*this);
}

// ---- Parser ----

DescParser::DescParser()
{}

DescParser::~DescParser()
{
    // The map holds plain pointers, so clearing it alone would not free the values.
    for (auto& define : mDefineMap)
        delete define.second;
    mDefineMap.clear();
}

bool DescParser::Error(const std::string& text)
{
    mError = text;
    // The constant result lets a failing method record its text and leave in one statement.
    return false;
}

DataElement* DescParser::GetDefine(const std::string& name)
{
    auto it = mDefineMap.find(Upper(name));
    return it == mDefineMap.end() ? nullptr : it->second;
}

bool DescParser::DereferenceError(const std::string& name)
{
    return Error("Unable to Dereference \"" + name + "\"");
}

bool DescParser::LoadDescriptor(const std::string& fileName)
{
    mError.clear();
    mCurrentLineNum = 0;
    mCurrentLine.clear();

    // The whole file at once, as bytes: carriage returns are skipped anyway, and a stray
    // Ctrl-Z must not end the file. A file past the cap is never read in full: it is no
    // descriptor of ours, and a single command of that size would cost several times
    // its size in memory while it is parsed.
    const FileReadResult read = ReadFileCapped(fileName, kMaxDescriptorBytes);
    if (!read.IsRead())
        return false;
    if (read.truncated)
        return Error("File Too Large");
    const std::vector<std::uint8_t>& bytes = read.bytes;
    std::size_t next = 0;

    int lineCount = 0;
    bool ok = true;
    // Bytes are unsigned, so a character is 0 to 255 and -1 is free to mean that nothing is pushed
    // back.
    int pushedBack = -1;

    bool atLineStart = true, inComment = false, inSingle = false, inDouble = false;
    bool escapePending = false, leadingBlank = false;
    auto resetFlags = [&]() {
        atLineStart = true;
        inComment = false;
        inSingle = false;
        inDouble = false;
        escapePending = false;
        leadingBlank = false;
    };
    auto endCommand = [&]() -> bool {
        bool result = true;
        if (!mCurrentLine.empty())
            result = ParseDescriptorLine(mCurrentLine);
        mCurrentLine.clear();
        // The text after a ';' is treated like the start of a line, so in "size 10; # note" the
        // '#' opens a comment.
        resetFlags();
        return result;
    };

    for (;;) {
        int c;
        if (pushedBack >= 0) {
            c = pushedBack;
            pushedBack = -1;
        } else if (next < bytes.size()) {
            c = bytes[next++];
        } else {
            break;
        }
        if (c == '\r')
            continue;
        // Counted before any of the branches below can skip the character, so blank lines,
        // comments and quoted line breaks keep the line number right. A pushed back character is
        // never a newline, so none is counted twice.
        if (c == '\n')
            ++lineCount;

        if (atLineStart) {
            if (c == ' ' || c == '\t') {
                leadingBlank = true;
                continue;
            }
            if (c == '\n')
                continue;
            // The first non-blank character of the line.
            if ((mCmdSep & CMDSEP_NO_INDENT) && !leadingBlank && !mCurrentLine.empty()) {
                // The character belongs to the next command, so the finished one is run first. On
                // the second pass mCurrentLine is empty, which keeps this branch from being taken
                // again for the same character.
                pushedBack = c;
                if (!endCommand()) {
                    ok = false;
                    break;
                }
                continue;
            }
            if (c == '#')
                inComment = true;
            atLineStart = false;
        }

        // Comment text never reaches mCurrentLine, and a ';' in it ends nothing, so a command may
        // continue on the line after a comment.
        if (inComment) {
            // The newline that ends a comment puts the reader back at the start of a line, so
            // that the next line may be a comment too.
            if (c == '\n') {
                inComment = false;
                atLineStart = true;
                leadingBlank = false;
            }
            continue;
        }

        if (c == '\n') {
            atLineStart = true;
            leadingBlank = false;
        } else if (c == '\\' && (inSingle || inDouble) && !escapePending) {
            // The backslash is held back for one character so that a quote after it does not close
            // the string. Both are then added to the command, because ParseToList needs the pair
            // to make the same decision.
            escapePending = true;
            continue;
        } else if (c == '\'' && !inDouble && !escapePending) {
            inSingle = !inSingle;
        } else if (c == '"' && !inSingle && !escapePending) {
            inDouble = !inDouble;
        } else if (c == ';' && !inSingle && !inDouble && (mCmdSep & CMDSEP_SEMICOLON)) {
            if (!endCommand()) {
                ok = false;
                break;
            }
            continue;
        }

        if (mCurrentLine.empty())
            mCurrentLineNum = lineCount + 1;
        if (escapePending) {
            mCurrentLine += '\\';
            escapePending = false;
        }
        mCurrentLine += static_cast<char>(c);
    }

    // The last command needs no separator. An unclosed quote also ends up here, since a ';' inside
    // it does not count, and ParseToList then reports it.
    if (ok && !endCommand())
        ok = false;

    // Reset only after the handlers have run; an override of Error that wants the line number must
    // read it during the call.
    mCurrentLine.clear();
    mCurrentLineNum = 0;
    return ok;
}

bool DescParser::ParseDescriptorLine(const std::string& text)
{
    // The tree lives only for this call, so a handler that keeps a parameter, as a define for
    // instance, must store a Duplicate of it.
    ListDataElement params;
    if (!ParseToList(text, params, false, nullptr))
        return false;
    if (params.mElementVector.empty())
        return true;
    // The first element has to be a token naming the command; "(a) b" is refused here.
    if (params.mElementVector[0]->mIsList)
        return Error("Missing Command");
    return HandleCommand(params);
}

// Nested lists are read by recursion on the same text with a shared pos. In "a (b c)" the inner
// call starts at index 3, consumes the ')' at index 6 and returns with pos at 7, where the outer
// call goes on.
bool DescParser::ParseToList(const std::string& text, ListDataElement& out, bool inList, int* pos)
{
    int localPos = 0;
    if (!pos)
        pos = &localPos;

    bool inSingle = false, inDouble = false, escaped = false;
    SingleDataElement* token = nullptr;
    auto append = [&](char ch) {
        if (!token) {
            token = new SingleDataElement();
            // The node is handed to the list as soon as it exists, so an error return further on
            // leaks nothing; token is only a borrowed pointer to the one being filled.
            out.mElementVector.push_back(token);
        }
        token->mString += ch;
    };

    while (*pos < static_cast<int>(text.size())) {
        const char c = text[(*pos)++];
        // The backslash itself is dropped and the next character is taken literally, so an escaped
        // blank or parenthesis becomes part of the token.
        if (escaped) {
            append(c);
            escaped = false;
            continue;
        }
        if (c == '\\') {
            escaped = true;
            continue;
        }
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            // Quotes stay in the token because GetValues later tells a literal from a define name
            // by its first character.
            append(c);
            continue;
        }
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
            append(c);
            continue;
        }
        if (inSingle || inDouble) {
            append(c);
            continue;
        }
        if (c == ')') {
            if (inList)
                return true;
            return Error("Unexpected List End");
        }
        if (c == '(') {
            // A list must be separated from the token before it: "a (b)" is two elements, "a(b)"
            // is an error.
            if (token)
                return Error("Unexpected List Start");
            ListDataElement* list = new ListDataElement();
            out.mElementVector.push_back(list);
            if (!ParseToList(text, *list, true, pos))
                return false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
            // The next ordinary character starts a new token. Repeated separators add no empty
            // elements, so "a,,b" gives two.
            token = nullptr;
            continue;
        }
        append(c);
    }

    if (inSingle)
        return Error("Unterminated Single Quotes");
    if (inDouble)
        return Error("Unterminated Double Quotes");
    if (inList)
        return Error("Unterminated List");
    return true;
}

bool DescParser::IsImmediate(const std::string& token)
{
    if (token.empty())
        return false;
    // Only the first character is tested, so "12pt" counts as a literal as well.
    const char c = token[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\'' || c == '"';
}

std::string DescParser::Unquote(const std::string& token)
{
    if (token.empty() || (token[0] != '\'' && token[0] != '"'))
        return token;
    const char quote = token[0];
    std::string result;
    // The opening quote is skipped, and a later one is kept only when it directly follows another.
    // So 'it''s' becomes it's: the first of the pair is dropped, the second kept, and the closing
    // quote dropped.
    for (size_t i = 1; i < token.size(); ++i) {
        if (token[i] != quote || token[i - 1] == quote)
            result += token[i];
    }
    return result;
}

bool DescParser::GetValues(const ListDataElement& src, ListDataElement& dst)
{
    // dst is emptied before src is read, so the two must be different lists. After a failure dst
    // holds the elements converted so far.
    dst.Clear();
    for (const DataElement* e : src.mElementVector) {
        if (e->mIsList) {
            ListDataElement* list = new ListDataElement();
            dst.mElementVector.push_back(list);
            if (!GetValues(*static_cast<const ListDataElement*>(e), *list))
                return false;
            continue;
        }
        const std::string& text = static_cast<const SingleDataElement*>(e)->mString;
        // Tested before IsImmediate, which accepts quoted tokens too but would leave the quotes
        // on.
        if (!text.empty() && (text[0] == '\'' || text[0] == '"')) {
            dst.mElementVector.push_back(new SingleDataElement(Unquote(text)));
        } else if (IsImmediate(text)) {
            dst.mElementVector.push_back(new SingleDataElement(text));
        } else {
            DataElement* define = GetDefine(text);
            if (!define)
                return DereferenceError(text);
            // dst deletes its children, so it needs its own copy. A define that is a list goes in
            // as one nested element, not spliced into the list around it.
            dst.mElementVector.push_back(define->Duplicate());
        }
    }
    return true;
}

std::string DescParser::DataElementToString(const DataElement* element)
{
    if (!element)
        return std::string();
    if (!element->mIsList)
        return static_cast<const SingleDataElement*>(element)->mString;
    const ListDataElement* list = static_cast<const ListDataElement*>(element);
    std::string result = "(";
    for (size_t i = 0; i < list->mElementVector.size(); ++i) {
        if (i > 0)
            result += ", ";
        result += DataElementToString(list->mElementVector[i]);
    }
    return result + ")";
}

bool DescParser::DataToString(const DataElement* element, std::string& out)
{
    out.clear();
    if (!element || element->mIsList)
        return false;
    const std::string& text = static_cast<const SingleDataElement*>(element)->mString;
    // The lookup uses the token as written, quotes included. An unknown name is no error here,
    // unlike in GetValues: the token itself becomes the result.
    DataElement* define = GetDefine(text);
    if (define) {
        if (define->mIsList)
            return false;
        out = Unquote(static_cast<SingleDataElement*>(define)->mString);
        return true;
    }
    out = Unquote(text);
    return true;
}

bool DescParser::DataToStringVector(const DataElement* element, StringVector& out)
{
    out.clear();
    if (!element)
        return false;

    ListDataElement values;
    const ListDataElement* list = nullptr;
    // A lone token must name a list define; even "12" is looked up as a name and not taken as a
    // list of one.
    if (!element->mIsList) {
        const std::string& text = static_cast<const SingleDataElement*>(element)->mString;
        DataElement* define = GetDefine(text);
        if (!define)
            return DereferenceError(text);
        if (!define->mIsList)
            return false;
        // Borrowed from the define and read in place, so its strings come out as stored, without
        // passing through GetValues.
        list = static_cast<const ListDataElement*>(define);
    } else {
        if (!GetValues(*static_cast<const ListDataElement*>(element), values))
            return false;
        list = &values;
    }

    for (const DataElement* e : list->mElementVector) {
        if (e->mIsList) {
            // Nested lists have no string form here; the strings gathered so far are dropped so
            // that no partial result is left.
            out.clear();
            return false;
        }
        out.push_back(static_cast<const SingleDataElement*>(e)->mString);
    }
    return true;
}

bool DescParser::DataToList(const DataElement* element, ListDataElement& out)
{
    if (!element)
        return false;
    if (element->mIsList)
        return GetValues(*static_cast<const ListDataElement*>(element), out);
    DataElement* define = GetDefine(static_cast<const SingleDataElement*>(element)->mString);
    if (!define || !define->mIsList)
        return false;
    // The assignment makes a deep copy, so changing out later does not alter the define.
    out = *static_cast<ListDataElement*>(define);
    return true;
}

bool DescParser::DataToIntVector(const DataElement* element, IntVector& out)
{
    out.clear();
    StringVector strings;
    if (!DataToStringVector(element, strings))
        return false;
    for (const std::string& s : strings) {
        int value = 0;
        if (!StringToInt(s, value))
            return false;
        // If a later string fails to convert, the values before it remain in out, so callers must
        // go by the result.
        out.push_back(value);
    }
    return true;
}

bool DescParser::DataToDoubleVector(const DataElement* element, DoubleVector& out)
{
    out.clear();
    StringVector strings;
    if (!DataToStringVector(element, strings))
        return false;
    for (const std::string& s : strings) {
        double value = 0;
        if (!StringToDouble(s, value))
            return false;
        out.push_back(value);
    }
    return true;
}

}  // namespace Kite
