/*
 * Checks the table-driven CRCs against known check values, bit-by-bit versions and chained calls.
 */
#include "crc.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Crc, CheckValuesAndBlocks)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The standard check value of CRC-16/XMODEM for the digits 1 to 9.
    EXPECT_EQ(vq::crc16_xmodem(digits, 9), 0x31C3);
    EXPECT_EQ(vq::crc32_mpeg2(digits, 9), 0x0376E6E7u);
    // A null pointer is allowed here because length 0 reads nothing; the initial value comes back.
    EXPECT_EQ(vq::crc16_xmodem(nullptr, 0), 0);
    EXPECT_EQ(vq::crc32_mpeg2(nullptr, 0), 0xFFFFFFFFu);
    // 4096-byte blocks: an erased flash sector and a zeroed one (values from a bitwise reference).
    std::vector<uint8_t> zeros(4096, 0), ones(4096, 0xFF);
    // Works bit by bit without a table, so an error in building the library's table shows up as a
    // mismatch.
    auto ref16 = [](const std::vector<uint8_t> &v) {
        uint16_t c = 0;
        for (uint8_t b : v) {
            c ^= uint16_t(b << 8);
            for (int i = 0; i < 8; ++i)
                c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        }
        return c;
    };
    // The same for 32 bits: each byte enters at the top, and the start value is all ones.
    auto ref32 = [](const std::vector<uint8_t> &v) {
        uint32_t c = 0xFFFFFFFFu;
        for (uint8_t b : v) {
            c ^= uint32_t(b) << 24;
            for (int i = 0; i < 8; ++i)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        }
        return c;
    };
    EXPECT_EQ(vq::crc16_xmodem(zeros.data(), zeros.size()), 0); // zeros keep an initial 0
    EXPECT_EQ(vq::crc16_xmodem(ones.data(), ones.size()), ref16(ones));
    EXPECT_EQ(vq::crc32_mpeg2(zeros.data(), zeros.size()), ref32(zeros));
    EXPECT_EQ(vq::crc32_mpeg2(ones.data(), ones.size()), ref32(ones));
    // Zeroed and erased sectors must be told apart by their CRC.
    EXPECT_NE(vq::crc32_mpeg2(zeros.data(), zeros.size()), vq::crc32_mpeg2(ones.data(), ones.size()));
    // Chained over two halves equals one pass.
    EXPECT_EQ(vq::crc32_mpeg2(ones.data() + 2048, 2048, vq::crc32_mpeg2(ones.data(), 2048)),
              vq::crc32_mpeg2(ones.data(), 4096));
}
