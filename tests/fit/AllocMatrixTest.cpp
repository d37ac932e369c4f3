#include "fit/AllocMatrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "fit/WorkingArray.h"

namespace {

static_assert(sizeof(void*) == 8, "the layouts below are those of 8-byte pointers");

std::ptrdiff_t Offset(const void* block, const void* p) {
    return static_cast<const char*>(p) - static_cast<const char*>(block);
}

// Runs an allocation with standard output captured; returns what it wrote.
template <class F>
std::string Captured(F allocate) {
    testing::internal::CaptureStdout();
    allocate();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(AllocMatrix, OneDimensionIsTheElementsThemselves) {
    double* v = nullptr;
    EXPECT_EQ(Captured([&] { v = static_cast<double*>(AllocMatrix(1, 8, 5)); }), "");
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 5; ++i) v[i] = i;  // the whole 40 bytes are usable (the sanitizer build checks)
    EXPECT_EQ(v[4], 4);
    std::free(v);
}

TEST(AllocMatrix, TwoDimensionsRowPointersPaddingAndRows) {
    struct Case {
        int elemSize, rows, cols;
        std::ptrdiff_t elementsAt;  // table bytes + padding
    };
    const Case cases[] = {
        {8, 3, 4, 24},   // 24 bytes of row pointers, no padding
        {16, 3, 4, 32},  // 24 bytes padded to a multiple of 16
        {3, 2, 5, 18},   // 16 bytes padded to a multiple of 3
    };
    for (const Case& c : cases) {
        char** a = static_cast<char**>(AllocMatrix(2, c.elemSize, c.rows, c.cols));
        ASSERT_NE(a, nullptr);
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(Offset(a, a[i]), c.elementsAt + static_cast<std::ptrdiff_t>(i) * c.cols * c.elemSize)
                << "element size " << c.elemSize << ", row " << i;
        a[c.rows - 1][c.cols * c.elemSize - 1] = 1;  // the last byte lies inside the block
        std::free(a);
    }
}

TEST(AllocMatrix, ThreeDimensionsLinkTheLevels) {
    // Tables of 2 and 6 entries (64 bytes), no padding, 192 bytes of elements.
    double*** a = static_cast<double***>(AllocMatrix(3, 8, 2, 3, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Offset(a, a[0]), 16);  // level-1 entry 0
    EXPECT_EQ(Offset(a, a[1]), 40);  // level-1 entry 3
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Offset(a, a[i][j]), 64 + 32 * (3 * i + j));
    a[1][2][3] = 7;  // element 23, the last one
    EXPECT_EQ(reinterpret_cast<double*>(reinterpret_cast<char*>(a) + 64)[23], 7);
    std::free(a);
}

TEST(AllocMatrix, NonPositiveCountOrSizeIsNullWithoutMessage) {
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(0, 8), nullptr); }), "");
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(-1, 8, 5), nullptr); }), "");
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(1, 0, 5), nullptr); }), "");
}

// A block whose size does not fit a 32-bit int is not made at all (it
// would otherwise wrap into a small block); it fails like any allocation.
TEST(AllocMatrix, SizesBeyond32BitsFailWithTheMessage) {
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(2, 8, 20000, 20000), nullptr); }),
              "Error allocating 2 dim matrix of size 3200160000\n");
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(1, 8, INT_MAX), nullptr); }),
              "Error allocating 1 dim matrix of size 17179869176\n");
    // 2^32 * 8 bytes would wrap to exactly 0 in 32 bits.
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(2, 8, 65536, 65536), nullptr); }),
              "Error allocating 2 dim matrix of size 34360262656\n");
    EXPECT_EQ(Captured([] { EXPECT_EQ(AllocMatrix(1, 8, -3), nullptr); }),
              "Error allocating 1 dim matrix of size -24\n");
}

TEST(WorkingArray, AFailedAllocationIsOutOfMemory) {
    EXPECT_EQ(Captured([] { EXPECT_THROW(dopas::fit::AllocVector(INT_MAX), dopas::EOutOfMemory); }),
              "Error allocating 1 dim matrix of size 17179869176\n");
    EXPECT_EQ(Captured([] { EXPECT_THROW(dopas::fit::AllocMatrix2(65536, 65536), dopas::EOutOfMemory); }),
              "Error allocating 2 dim matrix of size 34360262656\n");
}

}  // namespace
