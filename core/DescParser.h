#pragma once
// A small command language read from text files: a file is a sequence of commands,
// each a command name followed by parameters; a parameter is a token or a parenthesised
// list of parameters. Commands end at an unquoted ';' and may span lines; a line whose
// first non-blank character is '#' is a comment. Named values ("defines") may stand in
// for parameters. A subclass runs the commands (HandleCommand) and may show errors.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Kite {

// One value node of a parsed command.
class DataElement
{
public:
    DataElement() {}
    virtual ~DataElement() {}
    // A new deep copy owned by the caller.
    virtual DataElement* Duplicate() const = 0;

    bool mIsList = false;
};

// A token: the text as written (quotes included), or a dereferenced value.
class SingleDataElement : public DataElement
{
public:
    SingleDataElement() {}
    explicit SingleDataElement(const std::string& text) : mString(text) {}
    DataElement* Duplicate() const override;

    std::string mString;
};

// A parenthesised list; owns its children.
class ListDataElement : public DataElement
{
public:
    ListDataElement() { mIsList = true; }
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);
    ~ListDataElement() override;
    DataElement* Duplicate() const override;

    // Deletes every child.
    void Clear();

    std::vector<DataElement*> mElementVector;
};

typedef std::map<std::string, DataElement*> DataElementMap;
typedef std::vector<std::string> StringVector;
typedef std::vector<int> IntVector;
typedef std::vector<double> DoubleVector;

class DescParser
{
public:
    enum {
        CMDSEP_SEMICOLON = 1,  // an unquoted ';' ends a command
        CMDSEP_NO_INDENT = 2   // a line starting in column 0 begins a new command
    };

    DescParser();
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;
    virtual ~DescParser();

    // Stores the text as the error text; returns false.
    virtual bool Error(const std::string& text);
    // The define stored under the upper-cased name, or null.
    virtual DataElement* GetDefine(const std::string& name);
    virtual bool HandleCommand(const ListDataElement& params) = 0;

    // The largest descriptor file read: far above any font description (a few
    // kilobytes); a larger file is refused before any of it is parsed.
    static constexpr std::size_t kMaxDescriptorBytes = std::size_t(1) << 20;

    // Reads and runs the whole file. False when it is missing or cannot be read (no
    // error text; a file another program holds is waited for about a second, see
    // core/FileRead.h), when it is larger than kMaxDescriptorBytes (error "File Too
    // Large", no command run) or when a command fails (nothing after it is run).
    // Blocks the calling thread while the file is read.
    bool LoadDescriptor(const std::string& fileName);
    // Tokenises one command text and runs it.
    bool ParseDescriptorLine(const std::string& text);
    // The tokeniser. pos (may be null) is the index of the next character and is
    // advanced past what was read.
    bool ParseToList(const std::string& text, ListDataElement& out, bool inList, int* pos);

    // True when the token is a literal: it starts with a digit, '-', '+', ''' or '"'.
    bool IsImmediate(const std::string& token);
    std::string Unquote(const std::string& token);
    // A copy of src with quoted tokens unquoted and define names replaced by their values.
    bool GetValues(const ListDataElement& src, ListDataElement& dst);

    std::string DataElementToString(const DataElement* element);
    bool DataToString(const DataElement* element, std::string& out);
    bool DataToStringVector(const DataElement* element, StringVector& out);
    bool DataToList(const DataElement* element, ListDataElement& out);
    bool DataToIntVector(const DataElement* element, IntVector& out);
    bool DataToDoubleVector(const DataElement* element, DoubleVector& out);

    int mCmdSep = CMDSEP_SEMICOLON;
    std::string mError;
    // Line (1-based) of the first character of the command being handled; 0 otherwise.
    int mCurrentLineNum = 0;
    // Raw text of the command being handled; empty between commands.
    std::string mCurrentLine;
    // Keys are upper-cased names; the values are owned.
    DataElementMap mDefineMap;

protected:
    bool DereferenceError(const std::string& name);
};

}  // namespace Kite
