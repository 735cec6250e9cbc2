// The descriptor language through its real user, the font description: defines,
// lists, references and the font commands. Every picture a descriptor names is a small
// blank image.
#include "fuzz/FuzzSupport.h"
#include "graphics/FontData.h"
#include "graphics/MemoryImage.h"

namespace {

class Host : public Kite::FontHost
{
public:
    Kite::Image* GetImage(const std::string& path) override
    {
        if (path.find("missing") != std::string::npos)
            return nullptr;
        auto* image = new Kite::MemoryImage();
        image->Create(16, 16);
        return image;
    }
    void Popup(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteScratch("font.txt", data, size);
    Host host;
    auto* font = new Kite::FontData();
    font->Reference();
    font->LoadDescriptor(&host, path);
    font->Release();
    Fuzz::RemoveScratch("font.txt");
    return 0;
}
