// Buffered streams against real files: buffer, refill, direct reads, flushes and moves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "tool/startup/tool_reset.h"
#include "platform/dos_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/error_codes.h"
#include "tool/file/file_exists.h"
#include "tool/file/file_stream.h"

namespace {

// The open stream is kept in a member so that TearDown closes it even when an assertion ends the
// test early.
class file_stream_test : public ::testing::Test {
protected:
    void SetUp() override { tool_reset_all(); }
    void TearDown() override
    {
        // Closing null is allowed, so a test that opens nothing needs no special care. A test that
        // closes the stream itself must set the member to null, or it would be closed twice.
        stream_close(stream);
        tool_reset_all();
    }

    // Writes the content first and then opens it. The result may be null, so callers check it
    // before use.
    file_stream* open_file(const std::vector<std::uint8_t>& content, int flags = dos_o_rdonly)
    {
        write_bytes(name, content);
        stream = stream_open(name.c_str(), flags);
        return stream;
    }

    temp_dir dir;
    std::string name = dir.file("data.bin");
    file_stream* stream = nullptr;
};

// Copies n bytes starting at from. The range must lie within v, since nothing checks it.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t n)
{
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

TEST_F(file_stream_test, first_read_goes_to_the_file_and_reads_ahead_the_rest)
{
    const auto content = counting_bytes(100);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(100);
    EXPECT_EQ(stream_read(stream, got.data(), 10), 10);
    // The 10 bytes went straight to the caller, so the buffer holds only the 90 after them and its
    // position is still 0. Reading ahead met the end of the file, hence at_end.
    EXPECT_EQ(stream->count, 90);
    EXPECT_EQ(stream->position, 0);
    EXPECT_EQ(stream->at_end, 1);

    // The next 90 bytes come from the buffer, even when the file changes underneath.
    write_bytes(name, std::vector<std::uint8_t>(100, 0xEE));
    EXPECT_EQ(stream_read(stream, got.data() + 10, 90), 90);
    EXPECT_EQ(stream->position, 90);
    EXPECT_EQ(got, content);
    EXPECT_EQ(file_error, 0);
}

TEST_F(file_stream_test, read_past_the_buffer_takes_the_rest_then_reads_directly_then_refills)
{
    const auto content = counting_bytes(3 * 65536);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(65536);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    // The buffer now covers the file offsets 10 to 65545. After 65506 more bytes, 30 are left in
    // it and the next byte to deliver is at offset 65516.
    EXPECT_EQ(stream->count, 65536);
    EXPECT_EQ(stream->at_end, 0);
    ASSERT_EQ(stream_read(stream, got.data(), 65506), 65506);
    ASSERT_EQ(stream->count - stream->position, 30);

    // The 100 bytes are made up of the 30 left in the buffer and 70 read directly from the file.
    ASSERT_EQ(stream_read(stream, got.data(), 100), 100);
    EXPECT_EQ(slice(got, 0, 100), slice(content, 65516, 100));
    // The refill starts right after the 70 bytes read directly.
    EXPECT_EQ(stream->position, 0);
    EXPECT_EQ(stream->count, 65536);
    ASSERT_EQ(stream_read(stream, got.data(), 5), 5);
    // 65516 + 100 = 65616 is where the refilled buffer has to begin.
    EXPECT_EQ(slice(got, 0, 5), slice(content, 65616, 5));
}

TEST_F(file_stream_test, request_larger_than_the_buffer_is_read_whole)
{
    const auto content = counting_bytes(200000);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(200000);
    // More than twice the buffer size in one request. The remaining 50000 bytes are then read
    // ahead, and as they do not fill the buffer, the end is noted.
    ASSERT_EQ(stream_read(stream, got.data(), 150000), 150000);
    EXPECT_EQ(stream->count, 50000);
    EXPECT_EQ(stream->at_end, 1);
    // Asking for more than is left gives a short count, and after that 0.
    ASSERT_EQ(stream_read(stream, got.data() + 150000, 60000), 50000);
    EXPECT_EQ(got, content);
    EXPECT_EQ(stream_read(stream, got.data(), 1), 0);
}

TEST_F(file_stream_test, writes_collect_until_the_buffer_overflows)
{
    // Assigned to the member inside the assertion, so TearDown closes the stream whatever happens
    // later.
    ASSERT_NE(stream = stream_open(name.c_str(), dos_o_wronly | dos_o_creat | dos_o_trunc), nullptr);
    const auto content = counting_bytes(65537);
    // Exactly one full buffer still fits, so nothing has reached the file yet.
    EXPECT_EQ(stream_write(stream, content.data(), 65536), 65536);
    EXPECT_EQ(stream->count, 65536);
    EXPECT_TRUE(read_bytes(name).empty());

    // The byte that no longer fits sends everything out, itself included, and leaves the buffer
    // empty.
    EXPECT_EQ(stream_write(stream, content.data() + 65536, 1), 1);
    EXPECT_EQ(stream->count, 0);
    EXPECT_EQ(read_bytes(name), content);
}

TEST_F(file_stream_test, close_flushes_what_waits)
{
    ASSERT_NE(stream = stream_open(name.c_str(), dos_o_wronly | dos_o_creat | dos_o_trunc), nullptr);
    const auto content = counting_bytes(1000);
    EXPECT_EQ(stream_write(stream, content.data(), 1000), 1000);
    EXPECT_EQ(stream_close(stream), nullptr);
    // The stream is gone, and TearDown must not close it again. Other tests do this in one step by
    // assigning the null that stream_close returns.
    stream = nullptr;
    EXPECT_EQ(read_bytes(name), content);
}

TEST_F(file_stream_test, rewind_within_the_delivered_bytes_only_moves_the_position)
{
    const auto content = counting_bytes(1000);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);   // bytes 0..9, buffer from 10 on
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);   // bytes 10..19, position 10
    // Inside the buffer the result is the distance moved, not the file offset, which would be 16
    // here. The position goes from 10 back to 6 and the buffered bytes stay.
    EXPECT_EQ(stream_rewind(stream, 4), 4);
    EXPECT_EQ(stream->position, 6);
    EXPECT_EQ(stream->count, 990);
    ASSERT_EQ(stream_read(stream, got.data(), 4), 4);
    EXPECT_EQ(slice(got, 0, 4), slice(content, 16, 4));
}

TEST_F(file_stream_test, rewind_past_the_buffer_repositions_the_file)
{
    const auto content = counting_bytes(1000);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);   // next byte to deliver: 20
    // 15 is more than the 10 bytes already delivered from the buffer, so the file itself is moved.
    // The result is now the new file offset, 20 - 15 = 5, and the buffer is emptied.
    EXPECT_EQ(stream_rewind(stream, 15), 5);
    EXPECT_EQ(stream->count, 0);
    EXPECT_EQ(stream->position, 0);
    EXPECT_EQ(stream->at_end, 0);
    ASSERT_EQ(stream_read(stream, got.data(), 3), 3);
    EXPECT_EQ(slice(got, 0, 3), slice(content, 5, 3));
}

TEST_F(file_stream_test, forward_inside_and_outside_the_buffer)
{
    const auto content = counting_bytes(1000);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    // Again a distance, as the move stays in the buffer. The buffer begins at offset 10, so the
    // next byte delivered is number 110.
    EXPECT_EQ(stream_forward(stream, 100), 100);
    EXPECT_EQ(stream->position, 100);
    ASSERT_EQ(stream_read(stream, got.data(), 1), 1);
    EXPECT_EQ(got[0], content[110]);

    // 10 + 100 + 1 = 111 bytes are behind the stream, and 111 + 2000 = 2111. The offset is not
    // limited to the file size of 1000; reading there gives 0 bytes, and the rewind below counts
    // from it: 2111 - 1500 = 611.
    EXPECT_EQ(stream_forward(stream, 2000), 2111);  // beyond the buffer (and the file)
    EXPECT_EQ(stream->count, 0);
    EXPECT_EQ(stream_read(stream, got.data(), 1), 0);
    EXPECT_EQ(stream_rewind(stream, 1500), 611);
    ASSERT_EQ(stream_read(stream, got.data(), 1), 1);
    EXPECT_EQ(got[0], content[611]);
}

TEST_F(file_stream_test, failed_rewind_reports_and_empties_the_buffer)
{
    const auto content = counting_bytes(100);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    // Only 10 bytes have been read, so going back 11 would end before the start of the file.
    EXPECT_EQ(stream_rewind(stream, 11), -1);
    EXPECT_EQ(file_error, FILE_REWIND_ERROR);
    EXPECT_EQ(stream->count, 0);
    EXPECT_EQ(stream->position, 0);
}

TEST_F(file_stream_test, to_end_makes_the_next_read_empty_and_to_start_reads_again)
{
    const auto content = counting_bytes(100);
    ASSERT_NE(open_file(content), nullptr);
    std::vector<std::uint8_t> got(10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    // Unlike rewind and forward, the moves to the end and to the start return 0 for success.
    EXPECT_EQ(stream_to_end(stream), 0);
    EXPECT_EQ(stream->at_end, 1);
    EXPECT_EQ(stream->count, 0);
    EXPECT_EQ(stream_read(stream, got.data(), 10), 0);

    EXPECT_EQ(stream_to_start(stream), 0);
    EXPECT_EQ(stream->at_end, 0);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    EXPECT_EQ(got, slice(content, 0, 10));
}

TEST_F(file_stream_test, moves_flush_a_write_stream_and_move_from_its_write_position)
{
    ASSERT_NE(stream = stream_open(name.c_str(), dos_o_wronly | dos_o_creat | dos_o_trunc), nullptr);
    EXPECT_EQ(stream_write(stream, "abcdef", 6), 6);
    // The six waiting bytes are written first, then the move counts from the write position: 6 - 2
    // = 4. XY therefore replaces "ef".
    EXPECT_EQ(stream_rewind(stream, 2), 4);
    EXPECT_EQ(stream_write(stream, "XY", 2), 2);
    // From offset 6 to 8, past the end of the six-byte file. Writing Z there leaves a gap at
    // offsets 6 and 7, which the file system fills with zeros.
    EXPECT_EQ(stream_forward(stream, 2), 8);
    EXPECT_EQ(stream_write(stream, "Z", 1), 1);
    EXPECT_EQ(stream_to_start(stream), 0);
    EXPECT_EQ(stream_write(stream, "_", 1), 1);
    stream = stream_close(stream);
    const std::vector<std::uint8_t> expected{'_', 'b', 'c', 'd', 'X', 'Y', 0, 0, 'Z'};
    EXPECT_EQ(read_bytes(name), expected);
}

TEST_F(file_stream_test, read_write_stream_never_writes_its_read_ahead_back)
{
    const auto content = counting_bytes(300);
    ASSERT_NE(open_file(content, dos_o_rdwr), nullptr);
    std::vector<std::uint8_t> got(10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);
    ASSERT_EQ(stream_read(stream, got.data(), 10), 10);  // next byte: 20
    // The read-ahead has already taken the file to its end at 300, yet the write must land at 20,
    // the next byte the caller would have read.
    EXPECT_EQ(stream_write(stream, "XYZ", 3), 3);
    ASSERT_EQ(stream_read(stream, got.data(), 2), 2);     // the write is flushed first
    EXPECT_EQ(got[0], content[23]);
    EXPECT_EQ(got[1], content[24]);
    stream = stream_close(stream);

    // Only bytes 20 to 22 may differ. Read-ahead written back at the wrong place would change
    // others or lengthen the file.
    auto expected = content;
    expected[20] = 'X';
    expected[21] = 'Y';
    expected[22] = 'Z';
    EXPECT_EQ(read_bytes(name), expected);
}

TEST_F(file_stream_test, read_only_stream_accepts_no_writes)
{
    const auto content = counting_bytes(50);
    ASSERT_NE(open_file(content), nullptr);
    // The result is the number of bytes accepted, so 0 says that nothing was buffered either, and
    // closing has nothing to flush.
    EXPECT_EQ(stream_write(stream, "abc", 3), 0);
    stream = stream_close(stream);
    EXPECT_EQ(read_bytes(name), content);
}

TEST_F(file_stream_test, operations_without_a_stream)
{
    // Set before each call so that the value checked afterwards must come from that call. Closing
    // null counts as success and clears it, while the moves report a missing handle.
    file_error = 1;
    EXPECT_EQ(stream_close(nullptr), nullptr);
    EXPECT_EQ(file_error, 0);
    // Failure is -1 for the relative moves, whose normal result is a number of bytes, but 1 for
    // the moves to the start and the end.
    EXPECT_EQ(stream_rewind(nullptr, 1), -1);
    EXPECT_EQ(file_error, FILE_NO_HANDLE);
    file_error = 0;
    EXPECT_EQ(stream_forward(nullptr, 1), -1);
    EXPECT_EQ(file_error, FILE_NO_HANDLE);
    file_error = 0;
    EXPECT_EQ(stream_to_start(nullptr), 1);
    EXPECT_EQ(file_error, FILE_NO_HANDLE);
    file_error = 0;
    EXPECT_EQ(stream_to_end(nullptr), 1);
    EXPECT_EQ(file_error, FILE_NO_HANDLE);
}

TEST_F(file_stream_test, open_failures)
{
    EXPECT_EQ(stream_open(dir.file("missing").c_str(), dos_o_rdonly), nullptr);
    EXPECT_EQ(file_error, FILE_OPEN_ERROR);

    // The file exists and can be opened, so the refused allocation is the only thing left to fail.
    write_bytes(name, counting_bytes(10));
    file_stream_state.allocation_fails = true;
    EXPECT_EQ(stream_open(name.c_str(), dos_o_rdonly), nullptr);
    EXPECT_EQ(file_error, GENERIC_MEMORY_NOT_AVAILABLE);
}

struct create_case {
    int access;
    bool writable;
};

class stream_create_test : public file_stream_test, public ::testing::WithParamInterface<create_case> {};

// Mode bits, not failed access: root may write any file.
TEST_P(stream_create_test, created_file_is_read_only_unless_the_stream_may_write)
{
    // The file does not exist yet in the fresh directory, so this call creates it and decides its
    // mode bits.
    stream = stream_open(name.c_str(), GetParam().access | dos_o_creat);
    ASSERT_NE(stream, nullptr);
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ((info.st_mode & S_IWUSR) != 0, GetParam().writable);
    EXPECT_NE(info.st_mode & S_IRUSR, 0u);
}

INSTANTIATE_TEST_SUITE_P(access, stream_create_test,
                         ::testing::Values(create_case{dos_o_rdonly, false}, create_case{dos_o_wronly, true},
                                           create_case{dos_o_rdwr, true}));

TEST(file_exists_test, tells_readable_files_from_missing_ones)
{
    temp_dir dir;
    write_bytes(dir.file("here"), {1});
    // A marker value: both answers must clear it, since a missing file is a valid answer and not
    // an error.
    file_error = 5;
    EXPECT_EQ(file_exists(dir.file("here").c_str()), 1);
    EXPECT_EQ(file_error, 0);
    file_error = 5;
    EXPECT_EQ(file_exists(dir.file("gone").c_str()), 0);
    EXPECT_EQ(file_error, 0);
}

TEST(file_exists_test, only_regular_files_count)
{
    temp_dir dir;
    EXPECT_EQ(file_exists(dir.path().c_str()), 0);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(file_exists(fifo.c_str()), 0);  // must answer at once, not wait for a writer
}

}  // namespace
