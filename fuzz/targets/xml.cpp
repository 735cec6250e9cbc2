// The XML reader (level files and every other .xml of the game): elements, sections,
// attributes and entity decoding.
#include "core/XMLParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteScratch("input.xml", data, size);
    {
        Kite::XMLParser parser;
        if (parser.OpenFile(path)) {
            Kite::XMLElement element;
            size_t attributes = 0;
            while (parser.NextElement(&element)) {
                for (const std::string& name : element.mAttributeNames)
                    attributes += element.GetAttribute(name).size();
            }
            (void)attributes;
            (void)parser.GetErrorText();
        }
    }
    Fuzz::RemoveScratch("input.xml");
    Kite::XMLDecodeString(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
