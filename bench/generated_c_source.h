#pragma once
// A deterministic, realistic C source of about `bytes` bytes for the benchmarks: comments with a
// TODO, preprocessor lines, strings, numbers, tabs and a trailing blank.
#include <cstddef>
#include <string>

inline std::string generated_c_source(std::size_t bytes) {
  static const char* const BLOCK =
      "/* Compute the checksum of a buffer.\n"
      " * Returns 0 on success. TODO: speed up */\n"
      "#include <stdio.h>\n"
      "#define BUFSIZE 4096\n"
      "static int checksum_NN(const unsigned char *buf, size_t len, unsigned long *out)\n"
      "{\n"
      "    unsigned long sum = 0x1234UL; // running sum\n"
      "    for (size_t i = 0; i < len; ++i) {\n"
      "\tsum = (sum << 5) + sum + buf[i] * 31 + 'a';\n"
      "        if (sum > 1000000) printf(\"overflow %lu at %zu\\n\", sum, i);\n"
      "    }\n"
      "    *out = sum + 3.14159f;  \n"
      "    return 0;\n"
      "}\n\n";
  std::string text;
  text.reserve(bytes + 1024);
  for (int n = 0; text.size() < bytes; ++n) {
    std::string block = BLOCK;
    block.replace(block.find("NN"), 2, std::to_string(n));
    text += block;
  }
  return text;
}
