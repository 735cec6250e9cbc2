/*
 * Checks the text given for DirectX result codes, first as raw numbers and then through the
 * constants of the DirectDraw and DirectSound headers. Where several constants share one value
 * only one name can come back, and the table fixes which.
 */
#include "display/DirectXErrorString.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <ddraw.h>
#include <mmsystem.h>
#include <dsound.h>

TEST(DirectXErrorString, NamesAndHexadecimalFallback)
{
    struct Case
    {
        // Kept unsigned because values from 0x80000000 up do not fit a signed 32-bit HRESULT; the
        // cast is made at the call.
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0x887601C2u, "DDERR_SURFACELOST"},
        {0x8876021Cu, "DDERR_WASSTILLDRAWING"},
        {0x887602BCu, "D3DERR_BADMAJORVERSION"},
        {0x88780096u, "DSERR_BUFFERLOST"},
        // Codes that several headers share.
        {0x80004005u, "DSERR_GENERIC"},         // E_FAIL, DDERR_GENERIC
        {0x80004002u, "DSERR_NOINTERFACE"},     // E_NOINTERFACE
        {0x80004001u, "DDERR_UNSUPPORTED"},     // E_NOTIMPL
        {0x80040110u, "DSERR_NOAGGREGATION"},   // CLASS_E_NOAGGREGATION
        {0x80070057u, "DDERR_INVALIDPARAMS"},   // E_INVALIDARG, DSERR_INVALIDPARAM
        {0x8007000Eu, "E_OUTOFMEMORY"},         // DDERR_OUTOFMEMORY, DSERR_OUTOFMEMORY
        {0x800401F0u, "DDERR_NOTINITIALIZED"},  // CO_E_NOTINITIALIZED
        // Without a name: lowercase hexadecimal, no prefix, no leading zeros.
        {0x00000000u, "0"},
        {0x80004003u, "80004003"},  // E_POINTER
        {0x00012345u, "12345"},
        {0x0000ABCDu, "abcd"},
        {0xFFFFFFFFu, "ffffffff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kite::GetDirectXErrorString(static_cast<HRESULT>(c.code)), c.text) << std::hex << c.code;
}

TEST(DirectXErrorString, HeaderConstantsGiveTheirNames)
{
    EXPECT_EQ(Kite::GetDirectXErrorString(DDERR_SURFACELOST), "DDERR_SURFACELOST");
    EXPECT_EQ(Kite::GetDirectXErrorString(DSERR_BUFFERLOST), "DSERR_BUFFERLOST");
    // A shared code gives the table's name, not the constant written here, and S_OK has no name,
    // so success reads as "0".
    EXPECT_EQ(Kite::GetDirectXErrorString(E_FAIL), "DSERR_GENERIC");
    EXPECT_EQ(Kite::GetDirectXErrorString(E_INVALIDARG), "DDERR_INVALIDPARAMS");
    EXPECT_EQ(Kite::GetDirectXErrorString(S_OK), "0");
}
