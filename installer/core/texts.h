// Every text the installer shows or writes, in one place. The sources are
// UTF-8; the compiler turns each literal into code page 932 bytes, and every
// byte count in the code counts those. The dialog template's own texts live
// in its resource script.
#pragma once

// The tray program's name, as the texts spell it.
#define MORVALEN_PROGRAM_NAME "Morvalen"

namespace texts {

// The tray program's file: while the program runs it cannot be replaced, and
// the user is told how to end it.
constexpr char kProgramFile[] = MORVALEN_PROGRAM_NAME ".exe";

// The caption is the product name followed by this.
constexpr char kCaptionSuffix[] = " - brannick installer";
constexpr char kPickerTitle[] = "インストール先を指定してください";

// Status texts of the run, one per phase.
constexpr char kStatusPreparing[] = "インストール準備中";
constexpr char kStatusFolders[] = "ディレクトリサーチ中";
constexpr char kStatusFiles[] = "インストール中";
constexpr char kStatusDesktop[] = "ショートカット作成中";
constexpr char kStatusStartup[] = "スタートアップに登録中";

// The box after a run in which everything succeeded.
constexpr char kDoneMessage[] = "残った「setup.exe」と「setup.ini」は削除して下さい";
constexpr char kDoneCaption[] = "インストール完了";

// The box after a run in which something failed: a heading, one line per
// failure (its label, then the entry or path it concerns), and a closing line
// when the list did not fit.
constexpr char kFailedCaption[] = "インストール未完了";
constexpr char kFailedHeading[] = "次の処理を完了できませんでした。";
constexpr char kFailedMore[] = "ほかにも完了できなかった処理があります。";
constexpr char kFailedTargetEmpty[] = "インストール先が指定されていません";
constexpr char kFailedTargetTooLong[] = "インストール先のパスが長すぎます";
constexpr char kFailedTargetNotCreated[] = "インストール先のフォルダーを作成できませんでした";
constexpr char kFailedTargetIsLink[] =
    "インストール先のフォルダーがリンク（ジャンクションまたはシンボリック リンク）のため使用できません";
constexpr char kFailedFileNotMoved[] = "ファイルを移動できませんでした";
constexpr char kFailedFileSame[] = "移動元と移動先が同じファイルです";
constexpr char kFailedFileInLink[] = "リンク（ジャンクションまたはシンボリック リンク）を経由する項目は移動しません";
// clang-format off
constexpr char kFailedProgramRunning[] =
    "「" MORVALEN_PROGRAM_NAME ".exe」が実行中のため置き換えられませんでした。通知領域の " MORVALEN_PROGRAM_NAME
    " のアイコンを右クリックし、メニューの「終了」をクリックしてから、「setup.exe」をもう一度実行してください。"
    "「終了」を選択できない場合は、システム管理者に問い合わせてください。";
// clang-format on
constexpr char kFailedPathTooLong[] = "パスが長すぎるため処理できませんでした";
constexpr char kFailedEntryTooLong[] = "31 バイトを超える項目は読み込めません";
constexpr char kFailedEntryUnsafe[] = "インストール先の外を指す項目は処理しません";
constexpr char kFailedTooManyEntries[] = "999 番より後の項目は読み込めません";
constexpr char kFailedNoSpecialFolder[] = "ショートカットを作成するフォルダーが見つかりません";
constexpr char kFailedLinkNotWritten[] = "ショートカットを作成できませんでした";
constexpr char kFailedEntryNoForm[] = "使用できない文字を含む項目は処理できません";
// Its subject is setup.exe's own folder, the second place looked in.
constexpr char kFailedNoDescription[] = "「setup.ini」が現在のフォルダーにも「setup.exe」のフォルダーにもありません";
constexpr char kFailedTargetBlankPart[] = "インストール先に、ピリオドやスペースだけのフォルダー名が含まれています";
constexpr char kFailedLinkNoFile[] = "リンク先のファイルがないため、ショートカットを作成しませんでした";
// Its subject is the section and the number that Count names.
constexpr char kFailedEntryMissing[] = "「setup.ini」にない項目は処理しません";
// Its subject is the section and the number of an entry written with nothing
// after its '='.
constexpr char kFailedEntryEmpty[] = "「setup.ini」で値が空の項目は処理しません";
// Its subject is the setup.ini that is there, its cause the system's.
constexpr char kFailedDescriptionUnreadable[] = "「setup.ini」を読み込めませんでした";
constexpr char kFailedTargetDevicePath[] = "「\\\\?\\」や「\\\\.\\」で始まるインストール先は使用できません";

// A Unicode setup.ini's entry holds up to 31 UTF-16 units, as Windows'
// profile function fills a buffer of 32 characters; its subject is the
// section and the number.
constexpr char kFailedEntryTooManyUnits[] = "UTF-16 で 31 文字を超える項目は読み込めません";
// Its subject is the section and the number, its cause the encoding's name:
// bytes that are not UTF-8 after a UTF-8 mark, or a lone surrogate of UTF-16.
constexpr char kFailedEntryNotInEncoding[] = "「setup.ini」の文字コードで読み込めない部分を含む項目は使用できません";

// setup.ini's encodings, as Windows names them.
constexpr char kEncodingUtf8[] = "UTF-8";
constexpr char kEncodingUtf16Le[] = "UTF-16 LE";
constexpr char kEncodingUtf16Be[] = "UTF-16 BE";
constexpr char kEncodingCodePage932[] = "シフト JIS (コード ページ 932)";

// setup.log's first line after a silent run that read setup.ini, so that a
// file taken for code page 932 (a UTF-8 file cut short, with no mark) shows.
constexpr char kLogReadAs[] = "「setup.ini」を %s として読み込みました。";

// What setup.log says after a silent run in which everything succeeded.
constexpr char kDoneLog[] = "インストールが完了しました。";

// The box that refuses a proposed folder whose code page 932 bytes are no
// characters; the folder field stays empty.
constexpr char kRefusedCaption[] = "インストール先を使用できません";
constexpr char kDefaultPathNoForm[] =
    "「setup.ini」の DefaultPath「%s」には使用できない文字が含まれています。インストール先を指定してください。";

// The same for a Unicode setup.ini, whose encoding it names.
constexpr char kDefaultPathNotInEncoding[] =
    "「setup.ini」の DefaultPath には %s として読み込めない部分があるため使用できません。インストール先を指定してください。";

// Given as the cause when the system has no words for an error code.
constexpr char kErrorNumber[] = "エラー コード %d";

}  // namespace texts
