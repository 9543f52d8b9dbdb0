// Where two runs of bytes differ, against the plain answer, for every length up to a few chunks of
// the wide compare and every pair of places the first and the last difference can take.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/base/Differ.h"

namespace {

TEST(DifferingBytes, FindsTheFirstAndThePastLastDifferenceAtEveryPlace)
{
    for (size_t n = 0; n <= 50; ++n) {
        std::vector<unsigned char> a(n + 1), b(n + 1);
        for (size_t i = 0; i <= n; ++i) a[i] = b[i] = static_cast<unsigned char>(i * 7 + 1);
        // A byte past the end that differs is not looked at.
        b[n] ^= 0xFF;
        size_t first = 99, last = 99;
        platform::DifferingBytes(a.data(), b.data(), n, &first, &last);
        EXPECT_EQ(first, n) << "equal runs of " << n;
        EXPECT_EQ(last, n) << "equal runs of " << n;
        for (size_t f = 0; f < n; ++f)
            for (size_t l = f; l < n; ++l) {
                std::vector<unsigned char> c = a;
                c[f] ^= 0x40;
                c[l] ^= 0x01;  // the same byte when l == f: it still differs
                platform::DifferingBytes(a.data(), c.data(), n, &first, &last);
                ASSERT_EQ(first, f) << "n " << n << ", differing at " << f << " and " << l;
                ASSERT_EQ(last, l + 1) << "n " << n << ", differing at " << f << " and " << l;
            }
    }
}

}  // namespace
