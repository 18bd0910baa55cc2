// The pinned values hold a test to the file, whatever the test hands in: a name the file
// does not hold (a pin gone missing, a name mistyped) matches no value, so its test fails
// and names the file, and a name it holds gives the file's value, not the one handed in.
// (Only scripts/repin.sh, through NEDOR_REPIN, takes the values as they come.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "pins.h"

namespace nedor {
namespace {

// The pins read from the file for the test's length, NEDOR_REPIN put back after.
class PinsFromTheFile : public testing::Test {
protected:
    void SetUp() override {
        if (const char* repin = std::getenv("NEDOR_REPIN")) saved_ = repin;
        unsetenv("NEDOR_REPIN");
    }
    void TearDown() override {
        if (saved_) setenv("NEDOR_REPIN", saved_->c_str(), 1);
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(PinsFromTheFile, AMissingPinMatchesNoValueAndNamesTheFile) {
    for (const std::string value : {"", "0", "27775", "a5886fdf4a88f722", "not pinned"}) {
        SCOPED_TRACE(value);
        const std::string got = pins::pinned("pins_test.a_name_no_file_holds", value);
        EXPECT_NE(got, value);
        EXPECT_NE(got.find("pins.txt"), std::string::npos) << got;
    }
}

TEST_F(PinsFromTheFile, APinnedNameGivesTheFilesValueNotTheOneHandedIn) {
    for (const char* name : {"whole_game.state_hash", "whole_game.frames", "scripted_game.drawing"}) {
        SCOPED_TRACE(name);
        const std::string got = pins::pinned(name, "a value no pin holds");
        EXPECT_NE(got, "a value no pin holds");
        EXPECT_EQ(got.find("not pinned"), std::string::npos) << got;
        EXPECT_FALSE(got.empty());
    }
}

}  // namespace
}  // namespace nedor
