// io_floor: the system calls and the memory a conversion run cannot do without, and nothing
// else. It makes, in the order a run of `tarnov example.pcx ex.asm -c -r` with the full
// start-up makes them (strace shows them), the calls for the work the program is built to do:
// tool.ini through the two temporary files under the directory lock, the two data directories,
// the 19 toolkit pictures and the font read whole, the console lines, the picture read and put
// into 192 fresh rows of a 640-byte-wide video memory, and the output written beside the target
// and renamed over it. It computes nothing: no parsing, decoding or formatting, and only the
// bytes it must move. Its time beside pcxtoppm's (bench/whole_run.sh) is the least a run can
// take on the machine, whatever its code does.
//
//   io_floor <infile> <outfile>      in a directory holding tool.ini, tool.dat/ and help.dat/
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const toolkit_pictures[] = {
    "close.pcx",  "config.pcx", "ddown.pcx", "down.pcx",   "dup.pcx",    "exit.pcx",  "game.pcx",
    "help.pcx",   "hide.pcx",   "left.pcx",  "move.pcx",   "not_ok.pcx", "ok.pcx",    "read.pcx",
    "reboot.pcx", "right.pcx",  "screen.pcx", "up.pcx",    "write.pcx"};

char block[65536];

void say(const char* text)
{
    (void)!write(1, text, std::strlen(text));
}

// open, status, read whole (in reads of 4096 or 8192 bytes, as the stream buffers take it),
// close; the bytes stay in block.
ssize_t read_file(const char* name, std::size_t piece)
{
    const int fd = open(name, O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat info {};
    (void)fstat(fd, &info);
    std::size_t total = 0;
    while (static_cast<off_t>(total) < info.st_size && total + piece <= sizeof block) {
        const ssize_t got = read(fd, block + total, piece);
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    close(fd);
    return static_cast<ssize_t>(total);
}

void copy_to_new(const char* from, const char* to)
{
    const int in = open(from, O_RDONLY);
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const ssize_t got = read(in, block, 4096);
    (void)!write(out, block, got > 0 ? static_cast<std::size_t>(got) : 0);
    close(out);
    close(in);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        say("usage: io_floor <infile> <outfile>\n");
        return 1;
    }
    struct stat info {};
    char start[4096];
    say("\nCall of tarnov\n");
    (void)stat(argv[1], &info);
    (void)stat(argv[2], &info);
    (void)!getcwd(start, sizeof start);
    void* work = mmap(nullptr, 1921024, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    // tool.ini: checked, copied to parse.tm1, one pass into parse.tmp, read back, both deleted.
    (void)stat("tool.ini", &info);
    (void)faccessat(AT_FDCWD, "tool.ini", R_OK, AT_EACCESS);
    const int lock = open(".", O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    (void)flock(lock, LOCK_EX);
    copy_to_new("tool.ini", "parse.tm1");
    copy_to_new("parse.tm1", "parse.tmp");
    (void)read_file("parse.tmp", 4096);
    unlink("parse.tm1");
    unlink("parse.tmp");
    close(lock);

    // The data directories, the pictures and the font.
    char here[4096];
    (void)!chdir("help.dat");
    (void)!getcwd(here, sizeof here);
    (void)!chdir(start);
    (void)!chdir("tool.dat");
    (void)!getcwd(here, sizeof here);
    void* kept[19 + 256];
    int count = 0;
    for (const char* name : toolkit_pictures) {
        (void)read_file(name, 4096);
        kept[count] = std::malloc(169);
        std::memcpy(kept[count++], block + 128, 169);
    }
    (void)read_file("default.fnt", 8192);
    for (int glyph = 0; glyph < 256; ++glyph) {
        kept[count] = std::malloc(84);
        std::memcpy(kept[count++], block + 2 + 84 * glyph, 84);
    }
    (void)!chdir(start);
    say("\nVBE Version 2.0 found!");
    say("\nMode:$0101, X: 640, Y: 480, BIT: 8");
    say("\nLinear Framebuffer Video Mode found!");

    // The picture: looked at, read, put into fresh video memory row by row.
    auto* video = static_cast<unsigned char*>(
        mmap(nullptr, 1310720, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    (void)stat(argv[1], &info);
    const int sniff = open(argv[1], O_RDONLY | O_CLOEXEC);
    (void)!read(sniff, block, 8);
    close(sniff);
    (void)stat(argv[1], &info);
    const int picture = open(argv[1], O_RDONLY);
    (void)fstat(picture, &info);
    (void)!read(picture, block, 4096);
    (void)!pread(picture, block + 4096, 768, info.st_size > 768 ? info.st_size - 768 : 0);
    close(picture);
    for (int row = 0; row < 192; ++row)
        std::memset(video + 640 * row, block[128 + row], 40);
    say("\nPicture size: 40x192");

    // The output: a new file beside the target, written in stream-buffer pieces, renamed.
    (void)lstat(argv[2], &info);
    (void)faccessat(AT_FDCWD, argv[2], W_OK, AT_EACCESS);
    char temporary[] = "./.io_floor-XXXXXX";
    const int out = mkstemp(temporary);
    (void)fstat(out, &info);
    (void)fchmod(out, 0644);
    (void)fcntl(out, F_GETFL);
    (void)fstat(out, &info);
    static char text[36282];
    std::memset(text, '0', sizeof text);
    for (int row = 0; row < 192; ++row)
        text[189 * row] = video[640 * row] != 0 ? '1' : '0';
    for (std::size_t done = 0; done < sizeof text; done += 4096)
        (void)!write(out, text + done, sizeof text - done < 4096 ? sizeof text - done : 4096);
    close(out);
    (void)std::rename(temporary, argv[2]);

    for (int i = 0; i < count; ++i)
        std::free(kept[i]);
    munmap(work, 1921024);
    munmap(video, 1310720);
    return 0;
}
