// Runs tests/corpus.sh: every .rs file of the registry packages the crate
// depends on must lex, parse and print back to exactly its own tokens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

std::string source_root() {
  std::string file = __FILE__;
  std::string tail = "tests/cpp/corpus_test.cpp";
  std::string root = file.substr(0, file.size() - tail.size());
  return root.empty() ? "./" : root;
}

TEST(Corpus, DependencySourcesRoundTrip) {
  std::string command = "'" + source_root() + "tests/corpus.sh' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find(" passed, 0 failed"), std::string::npos) << output;
}

}  // namespace
