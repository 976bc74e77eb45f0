// Every text the scheduler shows or stores, in one place. The sources are
// UTF-8; the compiler turns each literal into code page 932 bytes, and every
// length below counts those bytes.
#pragma once

namespace texts {

const char kAppTitle[] = "Morvalen";
const char kErrorCaptionFormat[] = "%s - Error";

// Tray tips.
const char kTipSettingOpen[] = "時刻・動作の設定中です";
const char kTipNoSchedule[] = "時刻・動作の設定がされていません";
const char kTipWatchOff[] = "タイマ監視していません";
const char kTipCountdownHours[] = "あと%d時間%d分後に%sします";
const char kTipCountdownMinutes[] = "あと%d分後に%sします";

// End action names, by EndAction code.
const char kActionRestart[] = "再起動";
const char kActionShutdown[] = "シャットダウン";
const char kActionPowerOff[] = "電源断";

}  // namespace texts
