// Every text the scheduler shows or stores, in one place. The sources are
// UTF-8; the compiler turns each literal into code page 932 bytes, and every
// length below counts those bytes.
#pragma once

namespace texts {

constexpr char kAppTitle[] = "Morvalen";
constexpr char kErrorCaptionFormat[] = "%s - Error";

// Tray tips.
constexpr char kTipSettingOpen[] = "時刻・動作の設定中です";
constexpr char kTipNoSchedule[] = "時刻・動作の設定がされていません";
constexpr char kTipWatchOff[] = "タイマ監視していません";
constexpr char kTipCountdownHours[] = "あと%d時間%d分後に%sします";
constexpr char kTipCountdownMinutes[] = "あと%d分後に%sします";

// End action names, by EndAction code.
constexpr char kActionRestart[] = "再起動";
constexpr char kActionShutdown[] = "シャットダウン";
constexpr char kActionPowerOff[] = "電源断";

// The maker's support page, opened from the tray menu; the version
// resource's Comments carries the same address.
constexpr char kSupportPageUrl[] = "https://morvalen.example.com/support/";

// The settings dialog's start-up errors, when the settings path cannot be
// formed.
constexpr char kSettingDlgNoProgramPath[] = "設定ダイアログ起動エラー\nプログラムパスの取得失敗";
constexpr char kSettingDlgNoFolder[] = "設定ダイアログ起動エラー\nプログラムパスの取得失敗２";
// A slot key could not be written on "閉じる"; the placeholder is the
// settings file's path. The dialog stays open.
constexpr char kSettingsNotSavedFormat[] =
    "設定を保存できませんでした。\n「%s」\n\nファイルに書き込めるかどうかを確認して、もう一度「閉じる」をクリックしてください。";

// Under the settings dialog's slots when a policy sets them.
constexpr char kScheduleManaged[] = "時刻・動作の設定は組織によって管理されています";
// In their place when the settings file cannot be written.
constexpr char kScheduleReadOnly[] = "時刻・動作の設定はこのコンピューターの管理者だけが変更できます";

// The frame's start-up errors, when the settings path cannot be formed.
constexpr char kStartupErrorNoProgramPath[] = "起動エラー\nプログラムパスの取得失敗";
constexpr char kStartupErrorNoFolder[] = "起動エラー\nプログラムパスの取得失敗２";
// A switch flipped from the menu could not be stored; the placeholder is
// the settings file's path. The running state has flipped all the same.
constexpr char kSwitchNotSavedFormat[] = "設定を保存できませんでした。\n「%s」\n\n次回の起動時には以前の設定が使用されます。";
// The middle click's question before an immediate power-off.
constexpr char kPowerOffQuestion[] = "電源断を行います\nよろしいですか？";
// Windows refused a forced exit: the action's name, the system's words for
// the cause (empty when it has none) and the error's number.
constexpr char kExitFailedFormat[] = "%sできませんでした。\n\n%s\n（エラー コード %d）";

// The single-instance marker shared by every running copy.
constexpr char kInstanceMutexName[] = "Morvalen";

}  // namespace texts
