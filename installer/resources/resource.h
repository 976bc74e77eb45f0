// Every resource id, control id and text of the installer, shared by the
// resource script and the code. The texts are UTF-8 here: the resource
// compiler stores the dialog's as UTF-16, the C++ compiler turns the rest into
// code page 932 bytes, and every byte count in the code counts those.
#pragma once

#define IDD_INSTALL 101
#define IDI_SETUP 102

#define IDC_INSTALL_PATH 1000
#define IDC_BROWSE 1001
#define IDC_DESKTOP_LINK 1002
#define IDC_STARTUP_LINK 1003
#define IDC_PROGRESS 1004
#define IDC_STATUS 1005

// The dialog template.
#define TEXT_DIALOG_CAPTION "ﾀﾞｲｱﾛｸﾞ"
#define TEXT_DIALOG_FONT "ＭＳ Ｐゴシック"
#define TEXT_INSTALL_TO "インストール先"
#define TEXT_BROWSE "参照"
#define TEXT_DESKTOP_LINK "デスクトップにショートカットを作成"
#define TEXT_STARTUP_LINK "スタートアップに登録"
#define TEXT_PROGRESS "Progress1"
#define TEXT_INSTALL "インストール"
#define TEXT_CANCEL "キャンセル"

// The caption is the product name followed by this.
#define TEXT_CAPTION_SUFFIX " - brannick installer"
#define TEXT_PICKER_TITLE "インストール先を指定してください"

// Status texts of the run, one per phase.
#define TEXT_STATUS_PREPARING "インストール準備中"
#define TEXT_STATUS_FOLDERS "ディレクトリサーチ中"
#define TEXT_STATUS_FILES "インストール中"
#define TEXT_STATUS_DESKTOP "ショートカット作成中"
#define TEXT_STATUS_STARTUP "スタートアップに登録中"

// The box after a run in which everything succeeded.
#define TEXT_DONE_MESSAGE "残った「setup.exe」と「setup.ini」は削除して下さい"
#define TEXT_DONE_CAPTION "インストール完了"

// The box after a run in which something failed: a heading, one line per
// failure (its label, then the entry or path it concerns), and a closing line
// when the list did not fit.
#define TEXT_FAILED_CAPTION "インストール未完了"
#define TEXT_FAILED_HEADING "次の処理ができませんでした。"
#define TEXT_FAILED_MORE "ほかにもできなかった処理があります。"
#define TEXT_FAILED_TARGET_EMPTY "インストール先が指定されていません"
#define TEXT_FAILED_TARGET_TOO_LONG "インストール先のパスが長すぎます"
#define TEXT_FAILED_TARGET_NOT_IN_CODE_PAGE "インストール先にこのシステムで使えない文字があります"
#define TEXT_FAILED_TARGET_NOT_CREATED "インストール先のフォルダを作成できませんでした"
#define TEXT_FAILED_TARGET_IS_LINK "インストール先のフォルダがリンク（ジャンクションやシンボリックリンク）のため使えません"
#define TEXT_FAILED_FILE_NOT_MOVED "ファイルを移動できませんでした"
#define TEXT_FAILED_FILE_SAME "移動元と移動先が同じファイルです"
#define TEXT_FAILED_FILE_IN_LINK "リンク（ジャンクションやシンボリックリンク）を通る項目は移動しません"
#define TEXT_FAILED_PROGRAM_RUNNING                                                        \
  SETUP_PROGRAM_FILE "が実行中のため置き換えられませんでした。タスクトレイのアイコンを" \
  "右クリックし、メニューの「終了」で" SETUP_PROGRAM_NAME "を終了してから、setupをもう一度実行してください"
#define TEXT_FAILED_PATH_TOO_LONG "パスが長すぎるため処理できませんでした"
#define TEXT_FAILED_ENTRY_TOO_LONG "31バイトを超える項目は読めません"
#define TEXT_FAILED_ENTRY_UNSAFE "インストール先の外を指す項目は処理しません"
#define TEXT_FAILED_TOO_MANY_ENTRIES "999番より後の項目は読めません"
#define TEXT_FAILED_NO_SPECIAL_FOLDER "ショートカットの置き場所が見つかりません"
#define TEXT_FAILED_LINK_NOT_WRITTEN "ショートカットを作成できませんでした"
#define TEXT_FAILED_ENTRY_NO_FORM "この Windows の文字コードで表せない項目は使えません"

// The boxes that refuse a proposed or chosen folder the system's code page
// cannot hold; the folder field keeps what it had.
#define TEXT_REFUSED_CAPTION "インストール先を使えません"
#define TEXT_DEFAULT_PATH_NO_FORM \
  "setup.ini の DefaultPath「%s」はこの Windows の文字コードで表せないため使えません。インストール先を指定してください。"
#define TEXT_PICKED_NO_FORM "選んだフォルダの名前にはこの Windows の文字コードで表せない文字があるため使えません。"
#define TEXT_PICKED_TOO_LONG "選んだフォルダのパスが長すぎるため使えません。"

// Given as the cause when the system has no words for an error code.
#define TEXT_ERROR_NUMBER "エラー番号 %d"

// The tray program and its file: while the program runs the file cannot be
// replaced, and the user is told how to end it.
#define SETUP_PROGRAM_NAME "Morvalen"
#define SETUP_PROGRAM_FILE SETUP_PROGRAM_NAME ".exe"

// The silent run's failure list, in the current directory.
#define SETUP_LOG_PATH ".\\setup.log"

// The setup description and its sections and keys.
#define SETUP_DESCRIPTION_PATH ".\\setup.ini"
#define SETUP_SECTION_APP "APP"
#define SETUP_KEY_NAME "Name"
#define SETUP_KEY_DEFAULT_PATH "DefaultPath"
#define SETUP_SECTION_FILES "FILES"
#define SETUP_SECTION_DESKTOP "DESKTOP"
#define SETUP_SECTION_STARTUP "STARTUP"
#define SETUP_KEY_COUNT "Count"
