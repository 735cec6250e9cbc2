#pragma once
// What the resource manager needs of the application that owns it: the display
// its images belong to, the sound manager that loads its sounds, and the image
// lookup and error popup of its fonts. The application implements this and
// hands itself to its ResourceManager; the manager's tests use a fake. Asked
// on the thread that loads (the main thread or the loading thread).

namespace Kite {

class DDInterface;
class FontHost;
class SoundManager;

class ResourceHost
{
public:
    virtual ~ResourceHost() {}

    // The display that loaded images are made on; null while there is none
    // (the images then hold their pixels in memory only).
    virtual DDInterface* GetResourceDisplay() = 0;
    // The sound manager that loads sounds under their ids; null while there is
    // none (every sound then fails to load).
    virtual SoundManager* GetResourceSoundManager() = 0;
    // Loads the strip pictures of strip fonts and serves the fonts'
    // descriptors; never null.
    virtual FontHost* GetResourceFontHost() = 0;
};

}  // namespace Kite
