// A read of the image that fails is the read error it is, in both programs: every read of the
// open fails in turn (KRV_FAULT_AT=N where the injector reports a ReadAt), and each run says that
// the file could not be read, with the system's reason, never that the file is no image.
#include <gtest/gtest.h>

#include "Programs.h"
#include "support/ImageBuilder.h"

namespace {

struct ReadCase {
  const char* what;
  bool editor;
  std::vector<std::string> args;
  const char* said;        // the line that reports the failed read
  const char* neverSaid;   // what a failed read was mistaken for
};

ProgramRun RunCase(const ReadCase& c, const TempDir& dir, const Environment& faults) {
  return RunToolOrEditor(c.editor, c.args, dir.Path(), faults);
}

long Counted(const std::string& err) {
  const std::string marker = "fault injection: ";
  const std::size_t at = err.rfind(marker);
  return at == std::string::npos ? -1 : std::strtol(err.c_str() + at + marker.size(), nullptr, 10);
}

TEST(ReadFault, AFailedReadOfTheImageIsReportedWithTheSystemsReason) {
  std::vector<ReadCase> cases = {
      {"krvtool ls", false, {"ls", "full.rom"}, "krvtool: full.rom: cannot read: Input/output error\n",
       "not a KRV image"},
      {"krvtool info", false, {"info", "full.rom"}, "krvtool: full.rom: cannot read: Input/output error\n",
       "not a KRV image"},
  };
#ifdef KRV_EDITOR_PATH
  cases.push_back({"the editor", true, {"full.rom"}, "Cannot read the file ", "Unexpected file format."});
#endif
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ImageBuilder(2, 254).File("MENU    COM", 300, 15).File("LAST    DAT", 8000, 254).WriteTo(dir.File("full.rom"));
    const ProgramRun clean = RunCase(c, dir, {{"KRV_FAULT_AT", "0"}});
    ASSERT_EQ(clean.status, 0) << clean.err;
    const long operations = Counted(clean.err);
    ASSERT_GT(operations, 0) << clean.err;

    int failedReads = 0;
    for (long n = 1; n <= operations; ++n) {
      const ProgramRun run = RunCase(c, dir, {{"KRV_FAULT_AT", std::to_string(n)}, {"KRV_FAULT_ERRNO", "EIO"}});
      if (run.err.find("one failed: ReadAt") == std::string::npos) continue;
      ++failedReads;
      SCOPED_TRACE("operation " + std::to_string(n) + "\n" + run.err);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(c.said), std::string::npos);
      EXPECT_NE(run.err.find("Input/output error"), std::string::npos);
      EXPECT_EQ(run.err.find(c.neverSaid), std::string::npos);
    }
    EXPECT_GT(failedReads, 0);
  }
}

}  // namespace
