#pragma once

// xmlsec1, the signature library's own command-line checker, independent of the program's code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/file_io.hpp"
#include "support/temp_dir.hpp"

namespace tallio::testing {

struct Xmlsec1Verdict {
    int status;          // 0: the signature verifies
    std::string output;  // what xmlsec1 printed
};

// `xmlsec1 --verify` on the document against the test authority (TALLIO_TEST_PKI/ca.pem).
inline Xmlsec1Verdict xmlsec1_verify(const std::string& xml) {
    TempDir dir;
    const std::string file = (dir.path() / "signed.xml").string();
    EXPECT_TRUE(base::write_whole_file(file, xml));
    const std::string command =
        "xmlsec1 --verify --trusted-pem '" + std::string(TALLIO_TEST_PKI) + "/ca.pem' '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    return {status, output};
}

}  // namespace tallio::testing
