#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Kite;

TEST(MemoryImage, NewImageIsEmpty) {
  MemoryImage img;
  EXPECT_EQ(img.GetWidth(), 0);
}
