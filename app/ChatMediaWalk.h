#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class ChatViewController;
namespace ui {
class Window;
}

// The chat's pictures and voices between two people, in the headless walk. The parent's chat with
// the teacher is open; the teacher signs in on a messaging kit of their own to the same local
// service and opens the chat with the parent in a window of their own. The parent sends
// `parentPicture`; the teacher answers with `teacherPicture` and the voice `teacherVoice`
// (`voiceSeconds` long); the parent plays the voice and answers with a voice of that length held on
// the record button (from the program's microphone), which the teacher plays. Both histories, each
// with a sent and a received picture and a heard voice, are shot:
// chat-media-parent.png (the parent's window) and chat-media-teacher.png (the teacher's).
// False when a picture could not be written or a step did not happen.
struct ChatMediaWalk {
  std::string teacher;
  std::string teacherPassword;
  std::filesystem::path parentPicture;
  std::filesystem::path teacherPicture;
  std::filesystem::path teacherVoice;
  int voiceSeconds = 1;
};
bool chatMediaWalk(const std::shared_ptr<ChatViewController>& parentChat, const ChatMediaWalk& walk,
                   const std::function<void(double seconds)>& runFor,
                   const std::function<bool(ui::Window& window, const std::string& name)>& shoot);
