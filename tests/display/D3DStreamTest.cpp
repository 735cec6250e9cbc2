// The Direct3D drawing's calls and vertex streams, recorded by a fake device: the scene
// and its fixed states, blending and filters, lines, rectangles, polygons, textured
// quads across pieces, transformed and clipped quads, triangle batches, and the error
// record.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "display/D3DInterface.h"
#include "display/DirectXErrorString.h"
#include "display/PolygonClip.h"
#include "display/TextureData.h"
#include "display/TextureLayout.h"
#include "graphics/MemoryImage.h"
#include "tests/display/FakeD3DDevice.h"
#include "tests/display/FakeDisplayHost.h"

using namespace Kite;
using DisplayTestSupport::D3DCall;
using DisplayTestSupport::FakeD3DDevice;
using DisplayTestSupport::FakeDisplayHost;

namespace {

LPDIRECTDRAWSURFACE7 FakeTexture(int i)
{
    return reinterpret_cast<LPDIRECTDRAWSURFACE7>(static_cast<uintptr_t>(0x1000 + 16 * i));
}

class D3DStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gD3DErrorText.clear();
        gLinearFilter = false;
        mRenderer.reset(new D3DInterface);
        mRenderer->mHost = &mHost;
        mDevice = new FakeD3DDevice;
        mRenderer->UseDevice(std::unique_ptr<D3DDevice>(mDevice));
        SetTextureLimits(1, 1, 1024, 1024, 0);  // the limits Wine's device reports
    }
    void TearDown() override
    {
        for (TextureData* data : mData) {
            for (TextureDataPiece& piece : data->mPieces)
                piece.mTexture = nullptr;  // fakes: nothing to release
            delete data;
        }
        mRenderer.reset();
        gD3DErrorText.clear();
        ResetTextureLimits();
    }

    // The texture grid of a width x height image with a fake texture in every piece.
    TextureData* Grid(int width, int height)
    {
        TextureData* data = new TextureData;
        data->CreateTextureDimensions(width, height, 0);
        for (size_t i = 0; i < data->mPieces.size(); i++)
            data->mPieces[i].mTexture = FakeTexture(static_cast<int>(i));
        data->mPixelFormat = kTextureA8R8G8B8;
        mData.push_back(data);
        return data;
    }

    static void ExpectVertex(const D3DVertex& v, float x, float y, const char* what)
    {
        EXPECT_FLOAT_EQ(v.x, x) << what;
        EXPECT_FLOAT_EQ(v.y, y) << what;
        EXPECT_FLOAT_EQ(v.z, 0.0f) << what;
        EXPECT_FLOAT_EQ(v.rhw, 1.0f) << what;
        EXPECT_EQ(v.specular, 0u) << what;
    }

    FakeDisplayHost mHost;
    std::unique_ptr<D3DInterface> mRenderer;
    FakeD3DDevice* mDevice = nullptr;
    std::vector<TextureData*> mData;
};

}  // namespace

// The scene opens once per frame with the render target and the fixed states, and
// closes at the present; nothing opens while the host is minimised.
TEST_F(D3DStream, SceneOpensOncePerFrameWithItsStates)
{
    mHost.mMinimized = true;
    EXPECT_FALSE(mRenderer->PreDraw());
    EXPECT_TRUE(mDevice->mCalls.empty());

    mHost.mMinimized = false;
    gLinearFilter = true;
    ASSERT_TRUE(mRenderer->PreDraw());
    EXPECT_FALSE(gLinearFilter);
    EXPECT_EQ(mDevice->Count(D3DCall::RenderTarget), 1);
    EXPECT_EQ(mDevice->Count(D3DCall::Begin), 1);
    // 14 states, U and V addressing set one by one.
    EXPECT_EQ(mDevice->Count(D3DCall::RenderState) + mDevice->Count(D3DCall::StageState), 15);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_ALPHABLENDENABLE), TRUE);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_DESTBLEND), D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_ZENABLE), D3DZB_FALSE);

    const size_t after = mDevice->mCalls.size();
    EXPECT_TRUE(mRenderer->PreDraw());
    EXPECT_EQ(mDevice->mCalls.size(), after);

    mRenderer->Flush();
    EXPECT_EQ(mDevice->Count(D3DCall::End), 1);
    EXPECT_TRUE(mRenderer->PreDraw());
    EXPECT_EQ(mDevice->Count(D3DCall::Begin), 2);

    // A refused render target is no error: nothing is drawn until it is accepted.
    mRenderer->Flush();
    mDevice->mRenderTargetResult = DDERR_SURFACELOST;
    EXPECT_FALSE(mRenderer->PreDraw());
    EXPECT_TRUE(gD3DRenderTargetFailed);
    EXPECT_TRUE(gD3DErrorText.empty());
    mDevice->mRenderTargetResult = D3D_OK;
    EXPECT_TRUE(mRenderer->PreDraw());
    EXPECT_FALSE(gD3DRenderTargetFailed);
}

TEST_F(D3DStream, LinesRectanglesAndPolygons)
{
    mRenderer->DrawLine(0, 0, 10, 0, Color(255, 0, 0, 128), 0);
    mRenderer->FillRect(Rect(10, 20, 30, 40), Color(1, 2, 3, 4), 0);
    const Point two[] = {{0, 0}, {5, 5}};
    mRenderer->FillPolygon(two, 2, nullptr, Color::White, 0, 0, 0);
    const Point tri[] = {{0, 0}, {10, 0}, {0, 10}};
    mRenderer->FillPolygon(tri, 3, nullptr, Color::White, 0, 100, 200);

    const std::vector<D3DCall> draws = mDevice->Draws();
    ASSERT_EQ(draws.size(), 3u);  // the two-point polygon sends nothing

    EXPECT_EQ(draws[0].primitive, D3DPT_LINESTRIP);
    ASSERT_EQ(draws[0].vertices.size(), 3u);
    ExpectVertex(draws[0].vertices[0], 0, 0, "line start");
    ExpectVertex(draws[0].vertices[1], 10, 0, "line end");
    ExpectVertex(draws[0].vertices[2], 10.5f, 0.5f, "line closing point");
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0x80FF0000u);
    EXPECT_EQ(draws[0].texture, nullptr);

    EXPECT_EQ(draws[1].primitive, D3DPT_TRIANGLESTRIP);
    ASSERT_EQ(draws[1].vertices.size(), 4u);
    ExpectVertex(draws[1].vertices[0], 9.5f, 19.5f, "rect top-left");
    ExpectVertex(draws[1].vertices[1], 9.5f, 59.5f, "rect bottom-left");
    ExpectVertex(draws[1].vertices[2], 39.5f, 19.5f, "rect top-right");
    ExpectVertex(draws[1].vertices[3], 39.5f, 59.5f, "rect bottom-right");
    EXPECT_EQ(draws[1].vertices[0].diffuse, 0x04010203u);

    EXPECT_EQ(draws[2].primitive, D3DPT_TRIANGLEFAN);
    ASSERT_EQ(draws[2].vertices.size(), 3u);
    ExpectVertex(draws[2].vertices[1], 110, 200, "polygon moved, no half-pixel offset");

    // With a clip rectangle the polygon is clipped even when it lies inside.
    mDevice->mCalls.clear();
    const Rect clip(100, 200, 5, 100);
    mRenderer->FillPolygon(tri, 3, &clip, Color::White, 0, 100, 200);
    ASSERT_EQ(mDevice->Draws().size(), 1u);
    const std::vector<D3DVertex> clipped = mDevice->Draws()[0].vertices;
    for (const D3DVertex& v : clipped)
        EXPECT_LE(v.x, 105.0f);
    EXPECT_EQ(clipped.size(), 4u);
}

// Normal mode blends by source alpha, any other adds (DESTBLEND ONE); filters change only
// when asked for another one.
TEST_F(D3DStream, BlendModesAndFilters)
{
    mRenderer->FillRect(Rect(0, 0, 4, 4), Color::Black, 1);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_DESTBLEND), D3DBLEND_ONE);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_SRCBLEND), D3DBLEND_SRCALPHA);
    mRenderer->FillRect(Rect(0, 0, 4, 4), Color::Black, 0);
    EXPECT_EQ(mDevice->LastRenderState(D3DRENDERSTATE_DESTBLEND), D3DBLEND_INVSRCALPHA);

    mDevice->mCalls.clear();
    mRenderer->SetLinearFilter(false);
    EXPECT_EQ(mDevice->Count(D3DCall::StageState), 0);
    mRenderer->SetLinearFilter(true);
    ASSERT_EQ(mDevice->Count(D3DCall::StageState), 3);
    for (const D3DCall& c : mDevice->mCalls)
        EXPECT_EQ(c.value, 2u);
    mRenderer->SetLinearFilter(true);
    EXPECT_EQ(mDevice->Count(D3DCall::StageState), 3);
    mRenderer->SetLinearFilter(false);
    EXPECT_EQ(mDevice->Count(D3DCall::StageState), 6);
    EXPECT_EQ(mDevice->mCalls.back().value, 1u);
}

// A blit across the seam of a 640 x 480 image's two pieces: two quads that meet, each with
// its own piece's texture and coordinates.
TEST_F(D3DStream, BlitAcrossTwoPieces)
{
    TextureData* data = Grid(640, 480);  // 512 x 512 and 128 x 512
    ASSERT_TRUE(mRenderer->PreDraw());
    mDevice->mCalls.clear();
    data->Blt(*mRenderer, 100, 50, Rect(500, 10, 20, 5), 0xFFFFFFFF);
    const std::vector<D3DCall> draws = mDevice->Draws();
    ASSERT_EQ(draws.size(), 2u);

    EXPECT_EQ(draws[0].texture, FakeTexture(0));
    const std::vector<D3DVertex>& a = draws[0].vertices;
    ASSERT_EQ(a.size(), 4u);
    ExpectVertex(a[0], 99.5f, 49.5f, "first quad top-left");
    ExpectVertex(a[3], 111.5f, 54.5f, "first quad bottom-right");
    EXPECT_FLOAT_EQ(a[0].u, 500.0f / 512);
    EXPECT_FLOAT_EQ(a[3].u, 1.0f);
    EXPECT_FLOAT_EQ(a[0].v, 10.0f / 512);
    EXPECT_FLOAT_EQ(a[3].v, 15.0f / 512);

    EXPECT_EQ(draws[1].texture, FakeTexture(1));
    const std::vector<D3DVertex>& b = draws[1].vertices;
    ASSERT_EQ(b.size(), 4u);
    ExpectVertex(b[0], 111.5f, 49.5f, "second quad starts where the first ends");
    ExpectVertex(b[3], 119.5f, 54.5f, "second quad bottom-right");
    EXPECT_FLOAT_EQ(b[0].u, 0.0f);
    EXPECT_FLOAT_EQ(b[3].u, 8.0f / 128);

    // An empty source rectangle draws nothing.
    mDevice->mCalls.clear();
    data->Blt(*mRenderer, 0, 0, Rect(10, 10, 0, 5), 0xFFFFFFFF);
    EXPECT_TRUE(mDevice->Draws().empty());
}

// With center and the identity the source rectangle's centre lands on (x, y), for odd and
// even sizes.
TEST_F(D3DStream, CenteredTransformPutsTheCentreOnThePoint)
{
    TextureData* data = Grid(64, 64);
    for (int size : {5, 4, 1}) {
        mDevice->mCalls.clear();
        data->BltTransformed(*mRenderer, Matrix3(), Rect(0, 0, size, size + 2), 0xFFFFFFFF, nullptr, 100, 50, true);
        ASSERT_EQ(mDevice->Draws().size(), 1u) << size;
        const std::vector<D3DVertex> q = mDevice->Draws()[0].vertices;
        EXPECT_FLOAT_EQ((q[0].x + q[3].x) / 2, 100.0f) << size;
        EXPECT_FLOAT_EQ((q[0].y + q[3].y) / 2, 50.0f) << size;
        EXPECT_FLOAT_EQ(q[3].x - q[0].x, static_cast<float>(size)) << size;
    }
}

// A rotated quad inside the clip rectangle is one strip; one corner outside makes it a
// clipped fan whose vertices all lie inside.
TEST_F(D3DStream, RotatedQuadsClipOnlyWhenTheyLeave)
{
    TextureData* data = Grid(64, 64);
    Transform2D m;
    m.Translate(-10, -10);
    m.RotateRad(0.5f);
    m.Translate(100, 100);
    Rect clip(0, 0, 200, 200);
    data->BltTransformed(*mRenderer, m, Rect(0, 0, 20, 20), 0xFFFFFFFF, &clip, 0, 0, false);
    ASSERT_EQ(mDevice->Draws().size(), 1u);
    EXPECT_EQ(mDevice->Draws()[0].primitive, D3DPT_TRIANGLESTRIP);

    mDevice->mCalls.clear();
    clip = Rect(0, 0, 200, 105);
    data->BltTransformed(*mRenderer, m, Rect(0, 0, 20, 20), 0xFFFFFFFF, &clip, 0, 0, false);
    ASSERT_EQ(mDevice->Draws().size(), 1u);
    const D3DCall fan = mDevice->Draws()[0];
    EXPECT_EQ(fan.primitive, D3DPT_TRIANGLEFAN);
    EXPECT_GE(fan.vertices.size(), 4u);
    for (const D3DVertex& v : fan.vertices) {
        EXPECT_LE(v.y, 105.0f);
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 20.0f / 64);
    }
}

// 250 triangles of a one-piece image go out as lists of 100, 100 and 50, with u and v in
// piece units and colour 0 taking the call's colour.
TEST_F(D3DStream, TriangleListsInBatchesOfAHundred)
{
    TextureData* data = Grid(100, 30);  // one 128 x 32 piece
    std::vector<TriVertex> flat(250 * 3);
    for (size_t i = 0; i < flat.size(); i++) {
        flat[i].x = static_cast<float>(i % 7);
        flat[i].y = static_cast<float>(i % 5);
        flat[i].u = 1.0f;
        flat[i].v = 1.0f;
        flat[i].color = i == 1 ? 0x11223344 : 0;
    }
    const TriVertex(*tris)[3] = reinterpret_cast<const TriVertex(*)[3]>(flat.data());
    data->BltTriangles(*mRenderer, tris, 250, 0xFF00FF00, 10, 20);
    const std::vector<D3DCall> draws = mDevice->Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].vertices.size(), 300u);
    EXPECT_EQ(draws[1].vertices.size(), 300u);
    EXPECT_EQ(draws[2].vertices.size(), 150u);
    for (const D3DCall& d : draws) {
        EXPECT_EQ(d.primitive, D3DPT_TRIANGLELIST);
        EXPECT_EQ(d.texture, FakeTexture(0));
    }
    const D3DVertex& v = draws[0].vertices[1];
    EXPECT_FLOAT_EQ(v.x, 11.0f);
    EXPECT_FLOAT_EQ(v.y, 21.0f);
    EXPECT_FLOAT_EQ(v.u, 100.0f / 128);
    EXPECT_FLOAT_EQ(v.v, 30.0f / 32);
    EXPECT_EQ(v.diffuse, 0x11223344u);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFF00FF00u);
}

// A triangle of a 640 x 480 image across the seam at x = 512 becomes one clipped fan per
// piece, each in its own piece's coordinates; the two meet on the seam.
TEST_F(D3DStream, TrianglesAcrossPiecesAreClippedPerPiece)
{
    TextureData* data = Grid(640, 480);
    TriVertex tri[1][3];
    const float pts[3][2] = {{448, 48}, {576, 48}, {576, 240}};
    for (int k = 0; k < 3; k++) {
        tri[0][k].x = pts[k][0];
        tri[0][k].y = pts[k][1];
        tri[0][k].u = pts[k][0] / 640;
        tri[0][k].v = pts[k][1] / 480;
    }
    data->BltTriangles(*mRenderer, tri, 1, 0xFFFFFFFF, 0, 0);
    const std::vector<D3DCall> draws = mDevice->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, FakeTexture(0));
    EXPECT_EQ(draws[1].texture, FakeTexture(1));
    float maxX0 = 0, minX1 = 1000;
    for (const D3DVertex& v : draws[0].vertices) {
        EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLEFAN);
        EXPECT_FLOAT_EQ(v.u * 512, v.x);  // texel = screen pixel in the first piece
        maxX0 = std::max(maxX0, v.x);
    }
    for (const D3DVertex& v : draws[1].vertices) {
        EXPECT_NEAR(v.u * 128 + 512, v.x, 1e-3);  // in the 128-wide piece's own units
        EXPECT_NEAR(v.v * 512, v.y, 1e-3);
        minX1 = std::min(minX1, v.x);
    }
    EXPECT_NEAR(maxX0, 512.0f, 1e-3);
    EXPECT_NEAR(minX1, 512.0f, 1e-3);
}

// Failures are recorded as "step: NAME"; only the first of a burst reaches the host (a
// registry write), and the next burst starts after the present emptied the text.
TEST_F(D3DStream, ErrorsAreRecordedOncePerBurst)
{
    EXPECT_FALSE(mRenderer->CheckError(S_FALSE, "positive"));
    EXPECT_FALSE(mRenderer->CheckError(D3D_OK, "ok"));
    EXPECT_TRUE(gD3DErrorText.empty());

    mDevice->mDrawResult = DDERR_INVALIDPARAMS;
    for (int i = 0; i < 3; i++)
        mRenderer->FillRect(Rect(0, 0, 4, 4), Color::White, 0);
    mRenderer->DrawLine(0, 0, 1, 1, Color::White, 0);
    EXPECT_EQ(mDevice->Draws().size(), 4u);  // drawing goes on after a failure
    EXPECT_EQ(gD3DErrorText, "DrawPrimitive (Line): " + GetDirectXErrorString(DDERR_INVALIDPARAMS));
    ASSERT_EQ(mHost.mRuntimeErrors.size(), 1u);
    EXPECT_EQ(mHost.mRuntimeErrors[0], "DrawPrimitive (Rect): " + GetDirectXErrorString(DDERR_INVALIDPARAMS));

    mRenderer->Flush();
    EXPECT_TRUE(gD3DErrorText.empty());
    mRenderer->FillRect(Rect(0, 0, 4, 4), Color::White, 0);
    EXPECT_EQ(mHost.mRuntimeErrors.size(), 2u);

    // An empty step name gives a text that begins with ": ".
    gD3DErrorText.clear();
    EXPECT_TRUE(mRenderer->CheckError(E_FAIL, ""));
    EXPECT_EQ(gD3DErrorText, ": " + GetDirectXErrorString(E_FAIL));
}

// An image whose textures cannot be made (no DirectDraw here) is not drawn.
TEST_F(D3DStream, ImagesWithoutTexturesDrawNothing)
{
    MemoryImage image;
    std::vector<uint32_t> bits(16, 0xFFFFFFFF);
    image.SetBits(bits.data(), 4, 4);
    mRenderer->Blt(&image, 0, 0, Rect(0, 0, 4, 4), Color::White, 0, false);
    EXPECT_TRUE(mDevice->Draws().empty());
    EXPECT_EQ(mRenderer->GetTexturedImageCount(), 1u);
    mRenderer->RemoveTexture(&image);
    EXPECT_EQ(image.mTextureData, nullptr);
    EXPECT_EQ(mRenderer->GetTexturedImageCount(), 0u);
}
