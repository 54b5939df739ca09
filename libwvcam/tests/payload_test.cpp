/*
 * Feeds hand-made UVC payloads to uvc::PayloadAssembler and checks which frames reach its sink.
 * payload() builds the header and data, Collector copies each finished frame into a string, and
 * the statistics tell why a frame is absent. The assembler carries collected bytes and the last
 * frame toggle from one feed to the next, so the order of payloads is part of every case. The sink
 * is set before the first feed.
 */
#include "payload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// The sink is a plain function with a context pointer, so a Collector must outlive the feeding. It
// copies f.bytes bytes during the call and does not depend on the buffer afterwards.
struct Collector {
    std::vector<std::string> frames;
    static void sink(void *ctx, uvc::FrameBuffers &f)
    {
        static_cast<Collector *>(ctx)->frames.emplace_back(reinterpret_cast<const char *>(f.data.get()),
                                                           f.bytes);
    }
};

// Payload: header of `header_len` bytes with `flags`, then the text as data.
Bytes payload(uint8_t flags, const std::string &data, uint8_t header_len = 2)
{
    // Lengths 0 and 1 are allowed in order to build broken headers; the two checks below keep the
    // writes inside the vector. Header bytes beyond the second stay zero.
    Bytes b(header_len, 0);
    if (header_len > 0)
        b[0] = header_len;
    if (header_len > 1)
        b[1] = flags;
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Bits of the second header byte. F is no end mark in itself: a new frame begins where its value
// differs from the previous payload.
constexpr uint8_t F = 0x01, E = 0x02, PTS = 0x04, SCR = 0x08, ERR = 0x40;

struct Case {
    const char *name;
    std::vector<Bytes> payloads;
    std::vector<std::string> frames;
};

} // namespace

TEST(PayloadAssembly, Sequences)
{
    // A PTS adds four bytes to the two fixed ones and an SCR six, hence minimum lengths of 6, 8
    // and, with both, 12. A payload whose header is too short is dropped together with its EOF
    // bit, so "zz" is neither delivered nor ends a frame.
    const Case cases[] = {
        {"two payloads and EOF", {payload(0, "ab"), payload(E, "cd")}, {"abcd"}},
        {"EOF on a header-only payload ends collected bytes", {payload(0, "ab"), payload(E, "")}, {"ab"}},
        {"EOF with nothing collected is no frame", {payload(E, "")}, {}},
        {"FID toggle ends a frame without EOF",
         {payload(0, "ab"), payload(F, "cd"), payload(F | E, "e")},
         {"ab", "cde"}},
        {"ERR payload is dropped without ending the frame",
         {payload(0, "ab"), payload(ERR, "XX"), payload(E, "c")},
         {"abc"}},
        {"empty payload is ignored", {payload(0, "ab"), Bytes{}, payload(E, "c")}, {"abc"}},
        {"header longer than the payload is ignored",
         {payload(0, "ab"), Bytes{12, E, 1, 2}, payload(E, "c")},
         {"abc"}},
        {"header length below 2 is ignored",
         {payload(0, "ab"), Bytes{1, E, 'x'}, Bytes{0, E}, payload(E, "c")},
         {"abc"}},
        {"PTS flag needs 6 header bytes", {payload(PTS | E, "zz", 4), payload(E, "ok")}, {"ok"}},
        {"SCR flag needs 8 header bytes", {payload(SCR | E, "zz", 6), payload(E, "ok")}, {"ok"}},
        {"PTS and SCR present", {payload(PTS | SCR | E, "ok", 12)}, {"ok"}},
        {"extra header bytes are metadata", {payload(E, "ok", 5)}, {"ok"}},
    };
    for (const auto &c : cases) {
        // A new assembler per case, since leftover bytes or the last toggle would change the next
        // one. It holds 64 bytes of frame data and 16 of metadata.
        uvc::PayloadAssembler a(64, 16);
        Collector col;
        a.set_sink(&Collector::sink, &col);
        for (const auto &p : c.payloads)
            a.feed(p.data(), p.size());
        EXPECT_EQ(col.frames, c.frames) << c.name;
    }
}

TEST(PayloadAssembly, OversizeFrameIsDroppedAndTheNextOneArrives)
{
    // With room for 8 bytes, "12345" fits and "6789" would make 9. The frame is then lost up to
    // its EOF, and "abcd" starts clean.
    uvc::PayloadAssembler a(8, 16);
    Collector col;
    a.set_sink(&Collector::sink, &col);
    for (const auto &p :
         {payload(0, "12345"), payload(0, "6789"), payload(E, "0"), payload(F, "ab"), payload(F | E, "cd")})
        a.feed(p.data(), p.size());
    EXPECT_EQ(col.frames, std::vector<std::string>{"abcd"});
    EXPECT_EQ(a.stats().overflow_frames, 1u);

    // An oversize frame ended by a FID toggle is dropped too.
    for (const auto &p : {payload(0, "123456789"), payload(F, "xy"), payload(F | E, "z")})
        a.feed(p.data(), p.size());
    // The Collector keeps earlier frames, so the newest is read from the back.
    EXPECT_EQ(col.frames.back(), "xyz");
    EXPECT_EQ(a.stats().overflow_frames, 2u);

    // A frame that exactly fills the buffer is kept.
    for (const auto &p : {payload(0, "1234"), payload(E, "5678")})
        a.feed(p.data(), p.size());
    EXPECT_EQ(col.frames.back(), "12345678");
}

TEST(PayloadAssembly, ShortFramesOfAFixedSizeAreDropped)
{
    // Frames of 4 bytes; a frame ended early (lost payloads) by EOF or by a FID toggle is dropped,
    // full frames on either side arrive whole, and a longer frame is left to the caller's checks.
    uvc::PayloadAssembler a(64, 16);
    // Traced through: "abcd" is full, "ef" ends at 2 bytes and is dropped, "ghij" is full and
    // ended by the toggle to "kl", "kl" is dropped at the next toggle, and "mnopq" with 5 bytes
    // passes because 4 is a minimum.
    a.set_min_frame_bytes(4);
    Collector col;
    a.set_sink(&Collector::sink, &col);
    for (const auto &p :
         {payload(0, "ab"), payload(E, "cd"), payload(F | E, "ef"), payload(0, "gh"), payload(0, "ij"),
          payload(F, "kl"), payload(0, "mn"), payload(0, "op"), payload(E, "q")})
        a.feed(p.data(), p.size());
    EXPECT_EQ(col.frames, (std::vector<std::string>{"abcd", "ghij", "mnopq"}));
    EXPECT_EQ(a.stats().short_frames, 2u);
    EXPECT_EQ(a.stats().frames, 3u);
}

TEST(PayloadAssembly, MetadataIsBoundedByItsBuffer)
{
    uvc::PayloadAssembler a(64, 4);
    std::vector<size_t> meta;
    a.set_sink([](void *ctx,
                  uvc::FrameBuffers &f) { static_cast<std::vector<size_t> *>(ctx)->push_back(f.meta_bytes); },
               &meta);
    // A 200-byte header has 198 bytes behind the two fixed ones, far more than the 4 the buffer
    // takes. The surplus is cut and the frame is still delivered.
    Bytes big = payload(0, "a", 200);
    a.feed(big.data(), big.size());
    Bytes end = payload(E, "b", 3);
    a.feed(end.data(), end.size());
    EXPECT_EQ(meta, std::vector<size_t>{4});
    EXPECT_GE(a.stats().meta_truncated, 1u);
}
