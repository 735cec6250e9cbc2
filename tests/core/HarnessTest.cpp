// The test harness itself: the program runs as a Windows program, in its own
// working folder, with the repository reachable through KITE_SOURCE_DIR.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <string>

TEST(Harness, RunsAsWindowsProgramWithRepositoryReachable)
{
    char dir[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, dir), 0u);
    EXPECT_NE(std::string(dir).find("core_tests"), std::string::npos) << dir;

    std::string readme = std::string(KITE_SOURCE_DIR) + "/README.md";
    FILE* f = std::fopen(readme.c_str(), "r");
    ASSERT_NE(f, nullptr) << readme;
    std::fclose(f);
}
