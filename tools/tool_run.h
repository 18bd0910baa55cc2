// Running a developer tool from its tests: the tool's exit status and what it wrote on
// stderr. Each test keeps its own stderr file (named after the test), so tests may run
// side by side.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace nedor::tools {

struct run_result {
    int status;  // exit status, or -1 when the tool did not exit normally
    std::string stderr_text;
};

// Runs `tool` with the given (shell-quoted) arguments, its stderr kept in `folder`.
inline run_result run_tool(const std::string& tool, const std::string& args, const std::string& folder) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';  // a case of a table of cases
    const std::string err_path = folder + "/" + name + ".stderr";
    const std::string command = "'" + tool + "' " + args + " 2>'" + err_path + "'";
    const int raw = std::system(command.c_str());
    run_result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    std::ifstream in(err_path);
    r.stderr_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

// How a tool fails: a non-zero status and one line on stderr that contains `expected`.
inline void expect_one_line_failure(const run_result& r, const std::string& expected = "") {
    EXPECT_GT(r.status, 0);
    EXPECT_FALSE(r.stderr_text.empty());
    EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << "one line: " << r.stderr_text;
    EXPECT_NE(r.stderr_text.find(expected), std::string::npos) << r.stderr_text;
}

}  // namespace nedor::tools
