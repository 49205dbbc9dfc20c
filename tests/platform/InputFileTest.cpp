// Input files: what may be opened, that no open waits for a FIFO's writer, and that a stream is
// read whole but never further than one byte past its limit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PlatformFixture.h"
#include "platform/Files.h"

namespace {
// Both ends of a pipe; the read end is reached by path as process substitution gives it.
class Pipe {
 public:
  Pipe() {
    if (::pipe(m_fds) != 0) throw std::runtime_error("no pipe");
  }
  ~Pipe() {
    CloseWriter();
    ::close(m_fds[0]);
  }
  std::string ReaderPath() const { return "/proc/self/fd/" + std::to_string(m_fds[0]); }
  void Write(const std::string& text) const {
    ASSERT_EQ(::write(m_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseWriter() {
    if (m_fds[1] >= 0) ::close(m_fds[1]);
    m_fds[1] = -1;
  }
  // What is left in the pipe, read without waiting.
  std::string Rest() const {
    ::fcntl(m_fds[0], F_SETFL, O_NONBLOCK);
    std::string rest;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(m_fds[0], buffer, sizeof buffer)) > 0) rest.append(buffer, static_cast<std::size_t>(got));
    return rest;
  }

 private:
  int m_fds[2] = {-1, -1};
};

InputRefused::Reason RefusalOf(const std::string& path, InputRules rules) {
  try {
    const InputFile file(path, rules);
  } catch (const InputRefused& refused) {
    EXPECT_EQ(refused.Path(), path);
    return refused.GetReason();
  }
  ADD_FAILURE() << path << " was opened";
  return InputRefused::Reason::NotRegular;
}
}  // namespace

TEST(InputFile, GivesLengthTimeAndStampOfTheFileItOpened) {
  ScratchFolder dir;
  const std::string path = dir.Write("f.bin", "0123456789");
  const timespec stamp{1300000000, 0};
  const timespec times[2] = {stamp, stamp};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  const InputFile file(path);
  EXPECT_FALSE(file.IsStream());
  EXPECT_EQ(file.Length(), 10u);
  EXPECT_EQ(file.ReadAll(), BytesOf("0123456789"));
  ASSERT_TRUE(file.LastWrite().has_value());
  EXPECT_EQ(file.LastWrite()->year, LocalTimeAt(1300000000).year);
  EXPECT_EQ(file.LastWrite()->second, LocalTimeAt(1300000000).second);
  ASSERT_TRUE(file.Stamp().has_value());
  EXPECT_EQ(*file.Stamp(), files::StampOf(path));

  // A rewrite of the same length is still another file content: the stamp tells it.
  const timespec later[2] = {{1300000001, 0}, {1300000001, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_NE(*file.Stamp(), files::StampOf(path));
  EXPECT_FALSE(files::StampOf(dir.File("missing")).has_value());
}

TEST(InputFile, OnlyRegularFilesOpenUnlessStreamsAreAllowed) {
  ScratchFolder dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir.File("to-fifo"));
  std::filesystem::create_symlink(dir.Write("plain", "abc"), dir.File("to-plain"));

  // A link is followed: what counts is what it leads to.
  EXPECT_TRUE(files::CanOpenForReading(dir.File("to-plain")));
  EXPECT_EQ(files::ReadAll(dir.File("to-plain")), BytesOf("abc"));
  for (const std::string& path : {fifo, dir.File("to-fifo"), std::string("/dev/zero")}) {
    EXPECT_FALSE(files::CanOpenForReading(path)) << path;
    EXPECT_EQ(RefusalOf(path, {}), InputRefused::Reason::NotRegular) << path;
  }
  // A device is no stream even where streams are allowed; a FIFO nobody writes to ends at once.
  EXPECT_EQ(RefusalOf("/dev/zero", {true, 100}), InputRefused::Reason::NotRegular);
  EXPECT_EQ(RefusalOf(fifo, {true, 100}), InputRefused::Reason::NothingToRead);
  EXPECT_EQ(RefusalOf(dir.File("to-fifo"), {true, 100}), InputRefused::Reason::NothingToRead);
}

TEST(InputFile, ARegularFileIsReadToItsEndNotToTheLengthItSays) {
  std::ifstream environment("/proc/self/environ", std::ios::binary);
  const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(environment), {}};
  ASSERT_FALSE(expected.empty());

  const InputFile file("/proc/self/environ");
  EXPECT_EQ(file.Length(), 0u);
  EXPECT_EQ(file.ReadAll(), expected);
  EXPECT_EQ(files::ReadInput("/proc/self/environ", kDefaultInputLimit, false).bytes, expected);

  // Read whole with no limit of the caller's, a file past the default one is refused, never cut.
  ScratchFolder dir;
  const std::string large = dir.Write("large", "x");
  std::filesystem::resize_file(large, kDefaultInputLimit + 1);
  EXPECT_THROW(files::ReadAll(large), FileError);
}

TEST(InputFile, AStreamIsReadToItsEnd) {
  Pipe pipe;
  pipe.Write("list line\n");
  pipe.CloseWriter();

  const InputContents contents = files::ReadInput(pipe.ReaderPath(), 100, true);
  EXPECT_TRUE(contents.stream);
  EXPECT_EQ(contents.bytes, BytesOf("list line\n"));
  EXPECT_EQ(contents.length, 10u);
  EXPECT_FALSE(contents.written.has_value());
}

TEST(InputFile, AStreamOverItsLimitIsReadOneBytePastItAndNoFurther) {
  Pipe pipe;
  pipe.Write(std::string(100, 'a') + "bcdefgh");   // the writer stays open: the reader must not wait for it

  const InputFile file(pipe.ReaderPath(), {true, 100});
  EXPECT_TRUE(file.IsOverLimit());
  EXPECT_EQ(file.Length(), 101u);
  EXPECT_EQ(pipe.Rest(), "cdefgh");

  Pipe exact;
  exact.Write(std::string(100, 'a'));
  exact.CloseWriter();
  const InputContents contents = files::ReadInput(exact.ReaderPath(), 100, true);
  EXPECT_EQ(contents.bytes.size(), 100u);

  // A regular file over the limit is measured, not read; one that holds more than it says is
  // read one byte past the limit and no further.
  ScratchFolder scratch;
  const InputFile says(scratch.Write("says", std::string(200, 'x')), {false, 100});
  EXPECT_TRUE(says.IsOverLimit());
  const InputFile proc("/proc/self/environ", {false, 3});
  EXPECT_FALSE(proc.IsOverLimit());
  EXPECT_EQ(proc.ReadAll().size(), 4u);

  ScratchFolder dir;
  const InputContents large = files::ReadInput(dir.Write("large", std::string(200, 'x')), 100, true);
  EXPECT_EQ(large.length, 200u);
  EXPECT_TRUE(large.bytes.empty());
}
