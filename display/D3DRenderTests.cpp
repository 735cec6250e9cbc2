// The 3D capability test's render scenes: four blend modes and a clipped quad,
// drawn on the HAL device into the 100 x 100 target and read back.
#include <cstring>

#include "display/D3DTestRules.h"
#include "display/D3DTester.h"

namespace Kite {

namespace {

// One scene: blend states, the layers drawn (a fill colour over the whole
// 64 x 64 image and a vertex colour), and what the 10 x 10 block at (0, 0) must show.
struct Scene
{
    // The step strings accompany the blend factors so that a refused state is reported by its
    // name.
    D3DBLEND srcBlend;
    const char* srcStep;
    D3DBLEND destBlend;
    const char* destStep;
    uint32_t fill1, diffuse1;
    bool twoLayers;
    uint32_t fill2, diffuse2;
    // Compared as 0xRRGGBB, without alpha.
    uint32_t expected;
    const char* failText;
    const char* warnText;
};

const char* const kSrcAlpha = "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA";
const char* const kSrcOne = "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE";
const char* const kDestInvAlpha = "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA";
const char* const kDestOne = "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE";

// Scenes 1 .. 5; the fifth draws stripes at (-2, -2) and only warns.
const Scene kScenes[5] = {
    {D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_INVSRCALPHA, kDestInvAlpha, 0xFF0000FF, 0xFFFFFFFF, true, 0x80FF0000,
     0xFFFFFFFF, 0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform."},
    {D3DBLEND_ONE, kSrcOne, D3DBLEND_ONE, kDestOne, 0xFF404040, 0xFFFFFFFF, true, 0xFF404040, 0xFFFFFFFF, 0x808080,
     "Additive blend not supported.", "Additive blend test not uniform."},
    {D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_ONE, kDestOne, 0xFF404040, 0xFFFFFFFF, true, 0x80808080, 0xFFFFFFFF,
     0x808080, "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform."},
    {D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_INVSRCALPHA, kDestInvAlpha, 0xFF0000FF, 0xFFFFFFFF, true, 0xFFFF0000,
     0x80FFFFFF, 0x7F007F, "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform."},
    {D3DBLEND_SRCALPHA, kSrcAlpha, D3DBLEND_INVSRCALPHA, kDestInvAlpha, 0, 0xFFFFFFFF, false, 0, 0, 0, "",
     "Clip problem detected."},
};

}  // namespace

void D3DTester::CopyPrimary()
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    CheckDXResult(mTarget->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
    std::string error;
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    // Depth and channel masks come from the locked surface, so the reader adapts to the target's
    // own pixel format.
    bool read = ReadBackSurface(desc.lpSurface, desc.lPitch, static_cast<int>(f.dwRGBBitCount), f.dwRBitMask,
                                f.dwGBitMask, f.dwBBitMask, mResultImage, error);
    mTarget->Unlock(nullptr);
    // Thrown only after the unlock, so a failed read never leaves the target locked.
    if (!read)
        throw TestException(error);
}

// Draws one scene on a black target and leaves its pixels in mResultImage; failures leave as
// exceptions for RunScene. The number must be 1 to 5, as it indexes the table unchecked.
void D3DTester::DrawScene(int scene)
{
    const Scene& s = kScenes[scene - 1];
    CheckDXResult(mDevice->BeginScene(), "");
    CheckDXResult(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), "Clear");
    CheckDXResult(mDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE),
                  "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    CheckDXResult(mDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, s.srcBlend), s.srcStep);
    CheckDXResult(mDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, s.destBlend), s.destStep);
    CheckDXResult(mDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE),
                  "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
    // Kept for the clipping scene too: it draws with the vertex alpha modulated in.
    if (scene == 4)
        CheckDXResult(mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE),
                      "D3DTSS_ALPHAOP, D3DTOP_MODULATE");

    D3DTestImage image;
    image.Create(64, 64);
    if (scene == 5) {
        image.FillStripes();
        // The 64 x 64 quad starts two pixels outside the top left corner, so the device has to cut
        // it and about 62 x 62 remain visible.
        image.Draw(mDevice, mTexture1, -2, -2, s.diffuse1);
    } else {
        // Both layers share one image and one texture, so the first must be drawn before the
        // second fill overwrites it.
        image.FillRect(0, 0, 64, 64, s.fill1);
        image.Draw(mDevice, mTexture1, 0, 0, s.diffuse1);
        image.FillRect(0, 0, 64, 64, s.fill2);
        image.Draw(mDevice, mTexture1, 0, 0, s.diffuse2);
    }
    // The scene ends before the target is locked for reading, so that the drawing is complete.
    mDevice->EndScene();
    CopyPrimary();
    // Called before the scene is judged, and only when the read back succeeded.
    if (mReadBackHook)
        mReadBackHook(scene, mResultImage);
}

bool D3DTester::RunScene(int scene)
{
    try {
        DrawScene(scene);
    } catch (const TestException& e) {
        // The exception may have come from inside an open scene, which would block the next
        // BeginScene. If the scene had already ended, this call just fails and its result is
        // ignored.
        mDevice->EndScene();
        return Fail(e.mText);
    }
    const Scene& s = kScenes[scene - 1];
    // Once the scene has been drawn and read, a clipping fault gives a warning but never fails the
    // test.
    if (scene == 5) {
        if (!ClipSceneIsClean(mResultImage))
            Warn(s.warnText);
        return true;
    }
    // A wrong colour fails the test; an uneven one goes through Warn, whose result decides whether
    // the run continues.
    switch (JudgeBlendScene(mResultImage, s.expected)) {
    case SceneOutcome::WrongColor:
        return Fail(s.failText);
    case SceneOutcome::Uneven:
        return Warn(s.warnText);
    case SceneOutcome::Pass:
        break;
    }
    return true;
}

// Red at alpha 0x80 over solid blue leaves about half of each, close to the expected 0x7F007F.
bool D3DTester::TestAlphaBlend()
{
    return RunScene(1);
}

// Two layers of 0x40 grey add up to 0x80 in each channel.
bool D3DTester::TestAdditiveBlend()
{
    return RunScene(2);
}

// The second grey, 0x80 at alpha 0x80, is scaled to about 0x40 and added to the first 0x40, giving
// 0x80.
bool D3DTester::TestAlphaAddBlend()
{
    return RunScene(3);
}

// Here the texture is opaque red and the half alpha comes from the vertex colour 0x80FFFFFF, so
// the mix appears only if the device multiplies the two alphas.
bool D3DTester::TestAlphaModulatedBlend()
{
    return RunScene(4);
}

bool D3DTester::TestClipping()
{
    return RunScene(5);
}

// Stops at the first test that returns false. The order counts: scene 5 relies on the alpha
// operation that scene 4 sets.
bool D3DTester::RunRenderTests()
{
    return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulatedBlend() &&
           TestClipping();
}

}  // namespace Kite
