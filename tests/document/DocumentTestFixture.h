#pragma once
// A document over a recording Host, with a temporary folder for images and PC files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/KRVImageDoc.h"
#include "support/ImageBuilder.h"
#include "support/RecordingHost.h"

// Counts refreshes and remembers the last row it was asked to select.
class RecordingView : public View {
 public:
  void OnUpdate(View*) override { ++updates; }
  void SelectOnly(const CCARFile* file) override {
    selected = file;
    selectedAfterUpdates = updates;
  }
  int updates = 0;
  const CCARFile* selected = nullptr;
  int selectedAfterUpdates = -1;
};

class DocumentTest : public testing::Test {
 protected:
  DocumentTest() { doc.AddView(&view); }
  ~DocumentTest() override { doc.RemoveView(&view); }

  // Puts the image into the document's CCAR directly, without the open step.
  void Load(const ImageBuilder& builder) {
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(doc.m_car.Load(MemorySource(bytes), true).Loaded());
    host.ClearRecord();
  }

  // A PC file of `size` bytes with the given last-write time (full year).
  std::string PcFile(const std::string& name, std::size_t size, int year = 2024, int month = 6, int day = 1,
                     int hour = 12, int minute = 0, int second = 0) const {
    return PcFile(name, std::vector<std::uint8_t>(size, 0x41), year, month, day, hour, minute, second);
  }
  std::string PcFile(const std::string& name, const std::vector<std::uint8_t>& bytes, int year = 2024, int month = 6,
                     int day = 1, int hour = 12, int minute = 0, int second = 0) const {
    const std::string path = dir.Write(name, bytes);
    SetLastWriteTime(path, year, month, day, hour, minute, second);
    return path;
  }

  // Adds a file to the list as it stands, bypassing insertion.
  const CCARFile& AddFile(const std::string& name, std::uint32_t size, std::uint8_t bank) {
    auto file = std::make_unique<CCARFile>();
    file->name = name;
    file->size = size;
    file->data.assign(size, 0x55);
    file->bank = bank;
    file->status = 8;
    return doc.m_car.AppendFile(std::move(file));
  }

  std::vector<std::string> Names() const { return ::Names(doc.m_car); }

  RecordingHost host;
  CKRVImageDoc doc{host};
  RecordingView view;
  TempDir dir;
};
