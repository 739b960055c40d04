/*
 * Words the two warnings about windows running out; asking for one uses it up, so the caller must
 * show what it gets.
 */
#include "ui/window_budget.h"

namespace tavlo::ui {

std::string WindowBudget::RefusalToTell() {
  if (refusalTold_) return {};
  refusalTold_ = true;
  return "ウィンドウの数がシステムの上限 (" + std::to_string(limit_) +
         " 個) に近づいたため、これ以上の付箋を開けません。\n"
         "開けなかった付箋のファイルはそのまま残し、書き換えません。"
         "付箋を減らして起動し直すと開きます。";
}

std::string WindowBudget::FailureToTell(unsigned long systemError) {
  // A flag of its own: a refusal already told does not silence the first failure.
  if (failureTold_) return {};
  failureTold_ = true;
  return "ウィンドウを作成できませんでした (エラー " + std::to_string(systemError) +
         ")。表示されない付箋があります。付箋のファイルはそのまま残っています。"
         "付箋を減らして起動し直してください。";
}

}  // namespace tavlo::ui
