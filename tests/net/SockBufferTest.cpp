#include <gtest/gtest.h>

#include "net/SockBuffer.h"

TEST(SockBuffer, Operations)
{
    SockBuffer b;
    EXPECT_FALSE(b.Allocate(0));
    EXPECT_FALSE(b.Allocate(-5));
    ASSERT_TRUE(b.Allocate(8));
    EXPECT_EQ(b.FreeSpace(), 8);
    const BYTE data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(b.Append(nullptr, 3), 0);
    EXPECT_EQ(b.Append(data, 0), 0);
    EXPECT_EQ(b.Append(data, 9), 0) << "all or nothing";
    EXPECT_EQ(b.GetUsed(), 0);
    EXPECT_EQ(b.Append(data, 5), 5);
    EXPECT_FALSE(b.DropFront(-1));
    EXPECT_FALSE(b.DropFront(6));
    EXPECT_TRUE(b.DropFront(0));
    EXPECT_TRUE(b.DropFront(2));
    EXPECT_EQ(b.GetUsed(), 3);
    EXPECT_EQ(b.GetData()[0], 3);
    EXPECT_EQ(b.Tail(), b.GetData() + 3);
    EXPECT_FALSE(b.Commit(6));
    EXPECT_TRUE(b.Commit(5));
    EXPECT_EQ(b.FreeSpace(), 0);
    b.Free();
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetUsed(), 0);
    EXPECT_EQ(b.FreeSpace(), 0);
}
