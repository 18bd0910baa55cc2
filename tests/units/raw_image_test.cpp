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
    const std::vector<unsigned char> header(good.begin(), good.begin() + 17);
    std::vector<unsigned char> wrong_magic = good;
    wrong_magic[0] = 'N';
    // A header alone whose size asks for no pixels: only the size check can refuse it.
    std::vector<unsigned char> zero_width = header;
    zero_width[9] = 0;
    // 2^31 x 2^31: four bytes a pixel wrap a 64-bit count to 0, which a header alone
    // matches; only the size limit can refuse it.
    std::vector<unsigned char> huge = header;
    for (int i = 9; i < 17; ++i) huge[i] = 0;
    huge[12] = 0x80;  // width's top byte
    huge[16] = 0x80;  // height's top byte
    std::vector<unsigned char> one_byte_more = good;
    one_byte_more.push_back(0);
    struct bad_case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;  // words the refusal must give
    };
    const bad_case cases[] = {
        {"nothing", {}, "no header"},
        {"the header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 12), "no header"},
        {"another file", wrong_magic, "no header"},
        {"zero width", zero_width, "bad size"},
        {"a size past any image", huge, "bad size"},
        {"pixels cut short", std::vector<unsigned char>(good.begin(), good.end() - 1), "bytes of pixels"},
        {"a byte too many", one_byte_more, "bytes of pixels"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        decoded_image out;
        std::string error;
        EXPECT_FALSE(read_raw_image(c.bytes.data(), c.bytes.size(), out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace nedor
