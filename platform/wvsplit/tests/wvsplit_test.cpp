/*
 * Checks the split of a raw frame and the word conversion, with the inputs each must refuse.
 */
#include "wvsplit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(WvSplit, CutFillsBothPartsWhole)
{
    // 16 picture bytes and four 2-byte words, numbered from 1 so that bytes left at zero stand
    // out.
    std::vector<uint8_t> raw(16 + 8);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(i + 1);
    std::vector<uint8_t> image(16, 0);
    std::vector<uint16_t> temp(4, 0);
    ASSERT_EQ(raw_data_cut(raw.data(), 16, 8, image.data(), temp.data()), 0);
    EXPECT_EQ(0, std::memcmp(image.data(), raw.data(), 16));
    EXPECT_EQ(0, std::memcmp(temp.data(), raw.data() + 16, 8));
    // Without a temperature part only the picture is copied.
    EXPECT_EQ(raw_data_cut(raw.data(), 16, 0, image.data(), nullptr), 0);
    EXPECT_EQ(raw_data_cut(nullptr, 16, 8, image.data(), temp.data()), -1);
    EXPECT_EQ(raw_data_cut(raw.data(), 16, 8, image.data(), nullptr), -1);
}

TEST(WvSplit, Y14KeepsOneWordPerPixelInPlace)
{
    // Each word loses its low two bits: 0xFFFF becomes 0x3FFF, and 373 << 6 = 23872 becomes 5968 =
    // 373 << 4.
    std::vector<uint16_t> words{0, 4, 0xFFFF, uint16_t(373 << 6)};
    ASSERT_EQ(y16_to_y14(words.data(), int32_t(words.size()), words.data()), 0);
    EXPECT_EQ(words, (std::vector<uint16_t>{0, 1, 0x3FFF, uint16_t(373 << 4)}));
    EXPECT_EQ(y16_to_y14(words.data(), -1, words.data()), -1);
    EXPECT_EQ(y16_to_y14(nullptr, 0, nullptr), 0);
}
