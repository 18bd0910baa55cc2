// Pixels decoded at build time (base/raw_image.h): what the native step writes reads back
// to the same image, and bytes that are not such an image are refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/raw_image.h"

namespace nedor {
namespace {

decoded_image two_by_one() {
    decoded_image image;
    image.width = 2;
    image.height = 1;
    image.rgba = {255, 255, 255, 0, 1, 2, 3, 119};
    return image;
}

TEST(RawImage, ReadsBackWhatWasWritten) {
    const std::vector<unsigned char> bytes = raw_image_bytes(two_by_one());
    decoded_image out;
    std::string error;
    ASSERT_TRUE(read_raw_image(bytes.data(), bytes.size(), out, error)) << error;
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 1);
    EXPECT_EQ(out.rgba, two_by_one().rgba);
}

TEST(RawImage, RefusesWhatIsNotOneWithAReason) {
    const std::vector<unsigned char> good = raw_image_bytes(two_by_one());
    std::vector<unsigned char> wrong_magic = good;
    wrong_magic[0] = 'N';
    std::vector<unsigned char> zero_width = good;
    zero_width[9] = 0;
    std::vector<unsigned char> huge = good;
    huge[12] = 0x7f;  // width's top byte
    huge[16] = 0x7f;  // height's top byte
    std::vector<unsigned char> one_byte_more = good;
    one_byte_more.push_back(0);
    struct bad_case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const bad_case cases[] = {
        {"nothing", {}},
        {"the header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 12)},
        {"another file", wrong_magic},
        {"zero width", zero_width},
        {"a size past any image", huge},
        {"pixels cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"a byte too many", one_byte_more},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        decoded_image out;
        std::string error;
        EXPECT_FALSE(read_raw_image(c.bytes.data(), c.bytes.size(), out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace nedor
