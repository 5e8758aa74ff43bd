// The exit window ExitForm: the last step of every way of ending the program. It never
// becomes visible; opening it ends the program.
#pragma once

namespace ferrow::ui {

class Platform;

class ExitForm {
  public:
    explicit ExitForm(Platform& platform) : platform_(platform) {}
    // Ends the program at once.
    void Open();

  private:
    Platform& platform_;
};

}  // namespace ferrow::ui
