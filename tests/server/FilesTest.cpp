#include "server/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/server/TestServer.h"

namespace server {
namespace {

TEST(ServerFiles, APrivateFileIsTheOwnersAloneWhateverTheUmask) {
    testing::TemporaryFolder folder;
    const auto key = folder.Path() / "keys" / "server-key.pem";
    const mode_t before = ::umask(0);
    const bool written = WritePrivateFile(key, "-----BEGIN PRIVATE KEY-----\n");
    ::umask(before);
    ASSERT_TRUE(written);
    struct stat status{};
    ASSERT_EQ(::stat(key.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadTextFile(key), "-----BEGIN PRIVATE KEY-----\n");

    // Written again, it is replaced whole and stays private.
    ASSERT_TRUE(WritePrivateFile(key, "new"));
    ASSERT_EQ(::stat(key.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadTextFile(key), "new");
    EXPECT_FALSE(std::filesystem::exists(key.string() + ".tmp"));
}

} // namespace
} // namespace server
