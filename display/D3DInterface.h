#pragma once
// The display's Direct3D 7 renderer: a HAL device on the display's draw surface, the
// frame's scene with its fixed states, the error record, the images' textures and the
// drawing entry points. The display creates it with itself, starts it at every start in
// 3D mode and ends its scene at every present. Main thread only; the display holds its
// lock around Init, Cleanup and the present.
#include <memory>
#include <set>
#include <string>

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "core/Color.h"
#include "core/Matrix.h"
#include "core/Rect.h"
#include "display/D3DDevice.h"
#include "graphics/Image.h"

namespace Kite {

class DDInterface;
class DisplayHost;
class MemoryImage;
class VertexClipList;

// The last Direct3D failure ("step: ERROR_NAME"); emptied by D3DInterface::Init and
// D3DInterface::Flush. A present that finds it set drops 3D.
extern std::string gD3DErrorText;
// The last attempt to set the render target failed.
extern bool gD3DRenderTargetFailed;
// The filter now set on texture stage 0 (false: point).
extern bool gLinearFilter;

class D3DInterface
{
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Starts the HAL device on the display's draw surface; false with gD3DErrorText set
    // when a step fails. Virtual so that tests can stand in a renderer without a device.
    virtual bool Init(DDInterface* display);
    // Ends the scene when one is open and empties gD3DErrorText.
    void Flush();
    // Ends the scene when one is open, keeping gD3DErrorText: the render target may
    // then be read back; the next PreDraw opens a new scene.
    void EndOpenScene();
    // Flush, frees every image's textures, releases the device and the interfaces.
    void Cleanup();
    // Opens the frame's scene (render target, BeginScene, fixed states) once per frame;
    // false, with nothing to draw, while the host is minimised or the render target is
    // refused.
    bool PreDraw();
    // True when the result is a failure: gD3DErrorText becomes step + ": " + the error's
    // name. The first failure after the text was empty also reaches the host, which
    // keeps it in the registry (one write per failure burst: every registry write is a
    // demo command).
    bool CheckError(HRESULT result, const char* step);

    // Textures of an image: made or refreshed; true when the image can be drawn in 3D.
    bool CreateImageTexture(MemoryImage* image);
    // Frees the image's textures (nothing when it has none).
    void RemoveTexture(MemoryImage* image);
    // Copies the image's textures back into its ARGB bits (allocated by the caller);
    // false when it has no textures or a lock fails.
    bool ReadTextureBits(MemoryImage* image);
    // Textured images held.
    size_t GetTexturedImageCount() const { return mTexturedImages.size(); }

    // Blending for a draw mode: normal (0) blends by source alpha, any other adds.
    void SetBlendMode(int drawMode);
    // Point or linear filtering on stage 0; nothing when it is set already.
    void SetLinearFilter(bool linear);

    // Drawing entry points. Colours multiply the texels; opaque white draws them as
    // they are. Nothing is drawn while PreDraw refuses or an image has no usable textures.
    void Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
             bool linearFilter);
    void BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, int drawMode,
                   bool linearFilter);
    void BltClipF(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode);
    void StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode, bool fastStretch, bool mirror);
    // Rotated by angle (radians) about (centerX, centerY) of the source, placed at (x, y).
    void BltRotated(MemoryImage* image, float x, float y, const Rect& clip, const Color& color, int drawMode,
                    double angle, float centerX, float centerY, const Rect& srcRect);
    // clip null: no clipping.
    void BltTransformed(MemoryImage* image, const Rect* clip, const Color& color, int drawMode, const Rect& srcRect,
                        const Matrix3& matrix, bool linearFilter, float x, float y, bool center);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    void FillRect(const Rect& rect, const Color& color, int drawMode);
    // points: count (x, y) pairs moved by (tx, ty); fewer than 3 draw nothing. With a clip
    // rectangle the polygon is always clipped first.
    void FillPolygon(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                     int ty);
    void BltTriangles(const TriVertex (*triangles)[3], int count, const Color& color, int drawMode, MemoryImage* image,
                      float tx, float ty, bool linearFilter);

    // Clips the polygon to the rectangle and draws what is left as a fan.
    void DrawClippedPolygon(const Rect& clip, VertexClipList& list);

    // The device that drawing goes through (the HAL device after Init); a test may put
    // its own in place.
    D3DDevice* GetDevice() { return mDevice.get(); }
    void UseDevice(std::unique_ptr<D3DDevice> device) { mDevice = std::move(device); }

    DisplayHost* mHost = nullptr;  // the display's host: minimised state, error record
    HWND mWindow = nullptr;
    LPDIRECTDRAW7 mDirectDraw7 = nullptr;         // borrowed from the display
    LPDIRECTDRAWSURFACE7 mDrawSurface = nullptr;  // a reference of its own
    LPDIRECT3D7 mD3D = nullptr;
    LPDIRECT3DDEVICE7 mD3DDevice = nullptr;
    D3DVIEWPORT7 mViewport = {};
    bool mSceneOpen = false;
    std::set<MemoryImage*> mTexturedImages;

private:
    bool InitD3D();
    void SetupViewport();
    // The scene is open and the device has no texture on stage 0.
    bool PreDrawUntextured();
    // PreDraw, the image's textures, blending and filter; the image's texture record or
    // null when nothing is to be drawn.
    class TextureData* PrepareTextured(MemoryImage* image, int drawMode, bool linearFilter);

    std::unique_ptr<D3DDevice> mDevice;
};

// The draw colour of a Color: (a << 24) | (r << 16) | (g << 8) | b.
uint32_t D3DColor(const Color& color);

}  // namespace Kite
