#include "engine/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
std::string TooLarge(uint64_t bytes, bool atLeast, size_t limit) {
  return std::string("too large (") + (atLeast ? "more than " : "") + std::to_string(bytes) +
         " bytes; the limit is " + std::to_string(limit) + ")";
}

const char* FileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string CannotRead() { return std::string("cannot be read (") + std::strerror(errno) + ")"; }

// The length of the UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are not one (overlong, a surrogate, cut short).
size_t Utf8At(std::string_view s, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n = 0;
  uint32_t min = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c >> 5) == 6) {
    n = 2, cp = c & 0x1f, min = 0x80;
  } else if ((c >> 4) == 14) {
    n = 3, cp = c & 0x0f, min = 0x800;
  } else if ((c >> 3) == 30) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) >> 6) != 2) return 0;
    cp = cp << 6 | (b(i + k) & 0x3f);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Code points that move or hide what follows them on a terminal or in a log
// viewer: C0 and C1 controls, DEL, the line and paragraph separators and the
// bidirectional embeddings, overrides and isolates.
bool Unprintable(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200e || cp == 0x200f ||
         cp == 0x061c;
}
}  // namespace

int OpenOutsideFile(const std::string& path, std::string& fault, size_t maxBytes) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; it is
  // refused below without a read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    fault = CannotRead();
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    fault = CannotRead();
  } else if (S_ISDIR(st.st_mode)) {
    fault = "a directory, not a file";
  } else if (!S_ISREG(st.st_mode)) {
    fault = std::string("not a regular file (") + FileKind(st.st_mode) + ")";
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    fault = TooLarge(static_cast<uint64_t>(st.st_size), false, maxBytes);
  } else {
    // A regular file: reads block as usual again.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

bool ReadOutsideFile(const std::string& path, std::string& text, std::string& fault, size_t maxBytes) {
  const int fd = OpenOutsideFile(path, fault, maxBytes);
  if (fd < 0) return false;
  std::string buf;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fault = CannotRead();
      ok = false;
      break;
    }
    if (n == 0) break;
    buf.append(chunk, static_cast<size_t>(n));
    if (buf.size() > maxBytes) {
      fault = TooLarge(maxBytes, true, maxBytes);
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (ok) text = std::move(buf);
  return ok;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char esc[16];
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = Utf8At(text, i, cp);
    if (n == 0) {
      std::snprintf(esc, sizeof esc, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += esc;
      ++i;
      continue;
    }
    if (cp == '\\') {
      out += "\\\\";
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (Unprintable(cp)) {
      std::snprintf(esc, sizeof esc, cp < 0x80 ? "\\x%02x" : "\\u{%x}", static_cast<unsigned>(cp));
      out += esc;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}
