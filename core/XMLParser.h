// A small pull reader of XML files. The caller opens a file and asks for one
// element at a time; the reader knows no DTD, namespaces, CDATA or numeric
// character references, and checks only that end tags match their start tags.
// It stops at the first error and keeps its message.
//
//     XMLParser parser;
//     XMLElement e;
//     if (parser.OpenFile("levels/story/level1.xml"))
//         while (parser.NextElement(&e))
//             if (e.mType == XMLElement::TYPE_START && e.mSection == "Init") ...
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Kite {

class XMLElement
{
public:
    enum {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3,
        TYPE_INSTRUCTION = 4,  // <?target rest?>
        TYPE_COMMENT = 5       // never returned to callers
    };

    int mType = TYPE_NONE;
    // The names of the enclosing open elements joined by "/" (for an end
    // element, including its own name).
    std::string mSection;
    // Tag name (start, end), text, or the target of an instruction.
    std::string mValue;
    // The rest of an instruction after its target, kept as written.
    std::string mInstruction;
    std::map<std::string, std::string> mAttributes;
    // Attribute names in the order read (a repeated name is listed again).
    std::vector<std::string> mAttributeNames;

    // The attribute's value, or "" when there is none.
    std::string GetAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const { return mAttributes.count(name) != 0; }
};

class XMLParser
{
public:
    XMLParser();
    virtual ~XMLParser();

    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // The largest file read: some four hundred times our largest level, and
    // little enough memory to hold at once.
    static constexpr std::size_t kMaxFileBytes = std::size_t(8) << 20;

    // Reads the whole file (a file already open is closed first; one that
    // another program holds for a moment is waited for, core/FileRead.h). The
    // text is what a text-mode read on Windows gives, on every system alike:
    // it ends at the first Ctrl-Z (0x1A; the bytes after it are never parsed),
    // and a carriage return before a line feed is dropped; every other byte is
    // kept. On failure the line number is 0, the result false and the error
    // text "Unable to open file " + name, or "File Too Large " + name when the
    // text before any Ctrl-Z is longer than kMaxFileBytes (never read in full).
    bool OpenFile(const std::string& fileName);
    // Empties the section path and the error text; line 1; not failed.
    void Init();

    // Reads the next element into the record. False at the end of the file
    // (no error text) or on an error (GetErrorText says which); once failed,
    // or with no file open, it keeps answering false.
    bool NextElement(XMLElement* element);

    void Fail(const std::string& message);
    bool HasFailed() const { return mHasFailed; }
    std::string GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    // Sets name -> value in the element's map: false when the name was there
    // already (its value is replaced), true for a new one. Every name except
    // "/" is also appended to the element's ordered list.
    bool AddAttribute(XMLElement* element, const std::string& name, const std::string& value);

private:
    int NextChar();  // a byte 0..255, or EOF
    void Close();

    std::string mFileName;
    std::string mErrorText;
    int mLineNum;
    bool mOpen;                        // a file was read and not closed since
    std::vector<unsigned char> mText;  // the open file's bytes
    std::size_t mNext;                 // the next byte of mText to read
    bool mHasFailed;
    std::vector<char> mPushBack;  // read from its end
    std::string mSection;
};

// Replaces the entities &lt; &amp; &gt; &quot; &apos; &nbsp; (a space) and &cr;
// (a line feed); any other name between '&' and the next ';' gives a bare '&'.
// An '&' with no ';' after it stays as it is. Single pass.
std::string XMLDecodeString(const std::string& text);

}  // namespace Kite
