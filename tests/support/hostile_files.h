#pragma once

// Files made byte by byte in the shapes an attacker would choose: GIFs of a
// huge screen with tiny pictures, of countless extensions or pictures, a PNG
// stuffed with text chunks, movies of countless frames. Shared by the tests,
// the benchmark and the fuzz seeds; header only, with zlib for the PNG.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnolux::hostile {

inline void Append16(std::string& bytes, std::uint32_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

inline void Append32BigEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

/// The head of a GIF89a: the screen, and a palette of black and white.
inline std::string GifHead(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "GIF89a";
  Append16(bytes, width);
  Append16(bytes, height);
  bytes += '\x80';  // a global palette of 2 colours
  bytes += '\0';
  bytes += '\0';
  bytes += std::string("\0\0\0\xFF\xFF\xFF", 6);
  return bytes;
}

/// A graphic control block: the delay of the picture after it, in hundredths.
inline std::string GifControl(std::uint16_t delay) {
  std::string bytes("\x21\xF9\x04\x00", 4);
  Append16(bytes, delay);
  bytes += std::string("\0\0", 2);
  return bytes;
}

/// An application extension of a few bytes: read and passed over.
inline std::string GifSmallExtension() { return std::string("\x21\xFF\x02xy\x00", 6); }

/// A picture of width x height at (left, top), of the indices 0 and 1 given
/// (pixel i is indices[i % size]), compressed with 3-bit codes: a clear code
/// before every second pixel keeps the code size from growing.
inline std::string GifPicture(std::uint32_t left, std::uint32_t top, std::uint32_t width,
                              std::uint32_t height, std::string_view indices = "\x01",
                              std::uint8_t codeSize = 2) {
  std::string bytes = "\x2C";
  Append16(bytes, left);
  Append16(bytes, top);
  Append16(bytes, width);
  Append16(bytes, height);
  bytes += '\0';
  bytes += static_cast<char>(codeSize);
  std::string data;
  std::uint32_t bits = 0;
  int held = 0;
  const auto code = [&](std::uint32_t value) {
    bits |= value << held;
    held += 3;
    while (held >= 8) {
      data += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      held -= 8;
    }
  };
  const std::uint64_t pixels = std::uint64_t{width} * height;
  for (std::uint64_t i = 0; i < pixels; ++i) {
    if (i % 2 == 0) code(4);
    code(static_cast<std::uint8_t>(indices[static_cast<std::size_t>(i % indices.size())]) & 1);
  }
  code(5);
  if (held > 0) data += static_cast<char>(bits & 0xFF);
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    bytes += static_cast<char>(n);
    bytes.append(data, at, n);
  }
  bytes += '\0';
  return bytes;
}

inline std::string GifEnd() { return ";"; }

/// pictures of 1 x 1 pixel, each at its own place on a screen of side x side
/// and shown for 2 hundredths: the screen is huge, what changes is tiny.
inline std::string GifOfTinyPicturesOnAHugeScreen(std::uint32_t side, std::uint32_t pictures) {
  std::string bytes = GifHead(side, side);
  for (std::uint32_t i = 0; i < pictures; ++i)
    bytes += GifControl(2) + GifPicture((i * 37) % side, (i * 101) % side, 1, 1);
  return bytes + GifEnd();
}

/// count graphic control blocks (or small extensions), then one picture.
inline std::string GifOfManyExtensions(std::uint32_t count, bool control) {
  std::string bytes = GifHead(18, 8);
  const std::string block = control ? GifControl(2) : GifSmallExtension();
  bytes.reserve(bytes.size() + block.size() * count + 64);
  for (std::uint32_t i = 0; i < count; ++i) bytes += block;
  return bytes + GifPicture(0, 0, 1, 1) + GifEnd();
}

/// count pictures of 1 x 1 on the display's own screen, each a frame.
inline std::string GifOfManyPictures(std::uint32_t count) {
  std::string bytes = GifHead(18, 8);
  const std::string picture = GifControl(2) + GifPicture(3, 2, 1, 1);
  bytes.reserve(bytes.size() + picture.size() * count + 1);
  for (std::uint32_t i = 0; i < count; ++i) bytes += picture;
  return bytes + GifEnd();
}

/// A picture whose compressed data claims codes of 12 bits to start with.
inline std::string GifWithBrokenCodeSize() {
  return GifHead(18, 8) + GifPicture(0, 0, 1, 1, "\x01", 12) + GifEnd();
}

inline std::string PngChunk(std::string_view type, std::string_view data) {
  std::string chunk;
  Append32BigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  chunk += body;
  Append32BigEndian(chunk, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                              static_cast<uInt>(body.size()))));
  return chunk;
}

inline std::string Deflated(const std::string& bytes) {
  uLongf size = ::compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  ::compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}

/// A 1 x 1 grey PNG carrying chunks zTXt chunks, each of textBytes of text
/// (compressed to a thousandth of that), before its pixels.
inline std::string PngWithTextChunks(std::uint32_t chunks, std::size_t textBytes) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string header;
  Append32BigEndian(header, 1);
  Append32BigEndian(header, 1);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, not interlaced
  png += PngChunk("IHDR", header);
  const std::string text = std::string("Comment\0\0", 9) + Deflated(std::string(textBytes, 'x'));
  const std::string chunk = PngChunk("zTXt", text);
  png.reserve(png.size() + chunk.size() * chunks + 64);
  for (std::uint32_t i = 0; i < chunks; ++i) png += chunk;
  png += PngChunk("IDAT", Deflated(std::string("\0\xC0", 2)));  // no filter, grey 192
  return png + PngChunk("IEND", "");
}

/// A BLM movie of frames of 1 ms whose rows are "1" (the rest of each row 0).
inline std::string BlmOfManyFrames(std::uint64_t frames) {
  const std::string frame = "@1\n1\n1\n1\n1\n1\n1\n1\n1\n";
  std::string movie;
  movie.reserve(static_cast<std::size_t>(frame.size() * frames));
  for (std::uint64_t i = 0; i < frames; ++i) movie += frame;
  return movie;
}

}  // namespace varnolux::hostile
