#pragma once
// Every message and question the program shows goes through a MessageSink: the Qt editor shows
// a message box, the command-line tool prints it, the tests record it. Each carries an id so that
// a front end can answer by what is asked, not by parsing the text.
#include <string>

enum class MsgId {
  // image model
  NoDirectory,            // "No directory found! (not an KRV image?)"
  NoFilesInImage,         // "No files in the image!"
  ImageTooLarge,          // a file that would need more than 255 banks
  // framework steps
  UnexpectedFormat,       // "Unexpected file format."
  FileError,              // a file could not be read or written
  SaveChanges,            // "Save changes to %1?"
  ChangedOnDisk,          // "%1 was changed by another program after it was opened.\nOverwrite it?"
  BeingChanged,           // "%1 is being changed by another program."
  ReplacedWhileSaving,    // "%1 was replaced by another program while it was being saved."
  // document
  UnallocatedWillBeLost,  // "Unallocated files will be lost. Do you want to continue?"
  NoRoomForDirectoryEntry,
  FileTooLarge,
  FileAlreadyExists,      // "File already exists !" (outside the user banks)
  ReplaceExisting,        // "File %s already exists !\nDo you want to replace it ?"
  ReplaceNewer,           // "Do you want to replace the newer file %s ?"
  NoRoomInUserBank,
  FilesUpdated,
  ErrorOpeningKernel,
  BadKernel,
  KernelBank0DoesNotFit,
  KernelBank3DoesNotFit,
  SomeFilesMayBeLost,
  ChooseKernel,
  SelectNewConfigSys,
  ListNestingTooDeep,
  ListRunTooLong,         // "List files too long in all: %s"
  OutputIsInput,          // "%s is also an input of this command"
  NoBankToFit,
  // view and dialogs
  RemoveFiles,            // "Do you really want to remove the file(s)?"
  CannotRemove,           // "This file cannot be removed !"
  NameAlreadyExists,      // "A file with the same name already exists !"
  Other,
};

enum class Icon { None, Error, Warning, Question, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
  MsgId id = MsgId::Other;
  std::string text;           // the exact text, "\n" as a line break
  Icon icon = Icon::Error;
  Buttons buttons = Buttons::Ok;
  Answer defaultButton = Answer::Ok;
  bool operator==(const Message&) const = default;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows the message (modally, where there is a user) and returns the button chosen.
  virtual Answer Ask(const Message& message) = 0;

  Answer Error(MsgId id, std::string text) { return Ask({id, std::move(text), Icon::Error, Buttons::Ok, Answer::Ok}); }
  Answer Inform(MsgId id, std::string text) {
    return Ask({id, std::move(text), Icon::Information, Buttons::Ok, Answer::Ok});
  }
};
