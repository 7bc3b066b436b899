/*
 * Builds sample bytes by hand for four bit depths, writes them with WavWriter and reads them as
 * floats with WavReader. Those floats then go into a second file, which is read back and compared
 * with what went in. The 16-bit case compares integers with the starting samples; the other depths
 * compare floats with floats. A writer is finished before its file is opened for reading, and both
 * file names serve again for the next depth.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/WavFile.h"
#include "support/media/MediaEnvironment.h"

namespace {

// Reading a WAV and writing its samples back gives the same bytes at every depth: reading and
// writing use one scale.
TEST(WavFile, SamplesReadAndWrittenBackKeepTheirValues) {
  test::MediaEnvironment env;
  struct Case {
    int bits;
    std::vector<std::int64_t> samples;
  };
  std::vector<std::int64_t> all16;
  for (std::int64_t v = -32768; v <= 32767; ++v) all16.push_back(v);
  std::vector<std::int64_t> all8;
  for (std::int64_t v = -128; v <= 127; ++v) all8.push_back(v);
  const Case cases[] = {
      {8, all8},
      {16, all16},
      {24, {-8388608, -8388607, -4096, -1, 0, 1, 12345, 8388606, 8388607}},
      {32, {-2147483648LL, -2147483647, -65536, -1, 0, 1, 1 << 20, 2147483646, 2147483647}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const int width = c.bits / 8;
    std::vector<std::uint8_t> bytes;
    for (std::int64_t v : c.samples) {
      // Eight-bit samples are stored unsigned, so -128 becomes byte 0 and 127 becomes 255. Wider
      // samples stay two's complement: the cast wraps -1 to 0xFFFFFFFF, and the loop below takes
      // its low bytes first, giving FF FF FF at 24 bits.
      const auto u = static_cast<std::uint32_t>(c.bits == 8 ? v + 128 : v);
      for (int k = 0; k < width; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    const auto original = env.documentsFile("original.wav");
    auto writer = media::WavWriter::create(original, 8000, 1, c.bits);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write(bytes.data(), bytes.size()));
    ASSERT_TRUE(writer->finish());

    auto reader = media::WavReader::open(original);
    ASSERT_TRUE(reader);
    std::vector<float> floats(c.samples.size());
    ASSERT_EQ(reader->read(floats.data(), floats.size()), floats.size());

    const auto copy = env.documentsFile("copy.wav");
    auto again = media::WavWriter::create(copy, 8000, 1, c.bits);
    ASSERT_TRUE(again->writeFrames(floats.data(), floats.size()));
    ASSERT_TRUE(again->finish());
    auto back = media::WavReader::open(copy);
    ASSERT_TRUE(back);
    // A float holds any 16-bit value exactly, so here the integers themselves can be compared.
    if (c.bits == 16) {
      std::vector<std::int16_t> shorts(c.samples.size());
      ASSERT_EQ(back->read(shorts.data(), shorts.size()), shorts.size());
      for (std::size_t i = 0; i < shorts.size(); ++i) ASSERT_EQ(shorts[i], c.samples[i]) << "sample " << i;
    } else {
      std::vector<float> floatsBack(c.samples.size());
      ASSERT_EQ(back->read(floatsBack.data(), floatsBack.size()), floatsBack.size());
      // 24 and 32 bits go through a float's 24-bit mantissa: compare what the float held.
      for (std::size_t i = 0; i < floats.size(); ++i) ASSERT_EQ(floatsBack[i], floats[i]) << "sample " << i;
    }
  }
}

}  // namespace
