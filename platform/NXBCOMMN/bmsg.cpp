// Message service: the message table, boxes and status-bar texts.
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "BRENORST/ltrace.h"
#include "cp932.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BOP_CManager.h"
#include "NXBCOMMN/bmsg.h"

namespace {

// Holds one current message and shows it as a box or in the status bar. bmsgSet looks the number
// up in the table, fills in the inserted texts and stores the result; a caller then reads
// bmsgGetSts to learn which way to show it and calls bmsgDispMsgBox or bmsgDispStsBar. Both boxes
// answer by themselves when nobody is there to ask, and otherwise take a scripted answer before a
// real box is shown. BdlInitTimeMessageBox works apart from the current message, with a text of
// its own.
enum { SHOW_BOX = 1, SHOW_STSBAR = 2 };

// The style holds the buttons and the icon without a modality, which the display function adds.
// The show value is what bmsgSet hands on to s_sts.
struct MsgEntry {
    DWORD id;
    UINT style;
    int show;
    const char* text;
};

// Texts of the numbers the system shows. %1..%9 take the inserted texts.
const MsgEntry s_table[] = {
    {0x40020, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "値が入力されていません。"},
    {0x40024, MB_YESNOCANCEL | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は変更されています。保存しますか？"},
    {0x4003A, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "図面 %1 はすでに開かれています。"},
    {0x4003C, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "テンプレート (*.qnt) を選択してください。"},
    {0x4003E, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "テンプレートを開けませんでした。"},
    {0x40040, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は %2 が使用中です。読込み専用で開きますか？"},
    {0x40041, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は読込み専用です。続けますか？"},
    {0x40042, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は読込み専用ファイルです。続けますか？"},
    {0x40045, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %2 は %1 が使用中です。続けますか？"},
    {0x4004A, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 から %2 の範囲で入力してください。"},
    {0x4004C, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は他で使用中です。読込み専用で開きますか？"},
    {0x4004D, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は他で使用中です。続けますか？"},
    {0x40052, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "標準テンプレートが設定されていないか、見つかりません。"},
    {0x40054, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %2 は %1 が編集中です。続けますか？"},
    {0x40055, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %2 は %1 が開いています。続けますか？"},
    {0x40058, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %2 は %1 が保護しています。続けますか？"},
    {0x40075, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 は書込みできません。読込み専用で開きますか？"},
    {0x40077, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面 %1 を書込み用に開けませんでした。%2読込み専用で開きますか？"},
    {0x40079, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "図面 %1 は %2 が使用中のため保存できませんでした。"},
    {0x4007A, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "図面 %1 は他で使用中のため保存できませんでした。"},
    {0x40066, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "ｺﾏﾝﾄﾞ入力の最後の入力欄です。外すとｺﾏﾝﾄﾞを入力できなくなります。外しますか？"},
    {0x40416, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面の設備に切り替えますか？"},
    {0x4044E, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "%1 はすでにあります。置き換えますか？"},
    {0x4047F, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "その名前のツールバーはすでにあります。"},
    {0x4049D, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "ツールバー %1 を削除しますか？"},
    {0x40417, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "図面の設備に切り替えますか？"},
    {0x404AF, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "テンプレートから図面を作成できませんでした。"},
    {0x404B1, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 より大きい値を入力してください。"},
    {0x404C6, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "用紙が選択されていません。"},
    {0x404DB, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "変換した図面を %1 形式で保存しますか？"},
    {0x404DD, MB_OK | MB_ICONINFORMATION, SHOW_BOX, "テンプレートのバージョンが異なります。"},
    {0x40537, MB_OK, SHOW_STSBAR, "表示倍率を変更しました。"},
    {0x4056D, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "ツールバー名の終わりに %1 は使えません。"},
    {0x4056E, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "ツールバー名を入力してください。"},
    {0x40538, MB_OK, SHOW_STSBAR, "図形がありません。"},
    {0x40584, MB_YESNO | MB_ICONQUESTION, SHOW_BOX, "%1 では %2 を上書きできません。別の名前を指定しますか？"},
    {0x4058F, MB_OK | MB_ICONINFORMATION, SHOW_BOX, "テンプレート %1 を使用します。"},
    {0x40590, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "テンプレートが見つかりません。"},
    {0x40554, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "ファイル %1 が見つかりません。"},
    {0x9000B, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "この設備はインストールされていません。"},
    {0x9000C, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "設備を起動できませんでした。基本システムで起動します。"},
    {0x9002B, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 は DWF ファイルではありません。"},
    {0x9002D, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "DWF ファイルを読み込めませんでした。(%1)"},
    {0x9002E, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "マークアップを保存できませんでした。(%1)"},
    {0x9002F, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "パス %1 が正しくありません。"},
    {0x90030, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 は読込み専用のため、マークアップを保存できません。"},
    {0x90031, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 は他で使用中です。"},
    {0x90032, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 を開けませんでした。"},
    {0x90037, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "DWF ファイル (*.dwf) を選択してください。"},
    {0x9003A, MB_YESNOCANCEL | MB_ICONQUESTION, SHOW_BOX, "%1 のマークアップは変更されています。保存しますか？"},
    {0x9003B, MB_YESNOCANCEL | MB_ICONQUESTION, SHOW_BOX, "%1 のマークアップは変更されています。保存してから閉じますか？"},
    {0x9003C, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 はこのバージョンでは読み込めない DWF ファイルです。"},
    {0x405A0, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "図面を選択してください。"},
    {0x405A1, MB_OK | MB_ICONINFORMATION, SHOW_BOX, "%1 件を処理しました。処理できなかった図面は %2 件です。"},
    {0x405A2, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 に書き込めません。"},
    {0x90015, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 が見つかりません。"},
    {0x90045, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "印刷縮尺が範囲外です。%3%1 から %2 の範囲で指定してください。"},
    {0x90048, MB_OKCANCEL | MB_ICONQUESTION, SHOW_BOX, "XY編集中です。%1しますか？"},
    {0x90060, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "%1 は DXF ファイルではないか、開けません。"},
    {0x90061, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "DXF ファイル %1 は壊れているため読み込めません。\n%2"},
    {0x90062, MB_OK | MB_ICONINFORMATION, SHOW_BOX, "DXF ファイル %1 を読み込みました。次のものは読み飛ばしました。\n%2"},
    {0x90063, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "DXF ファイル %1 は大きすぎるため読み込めません。"},
    {0xA0009, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "処理を完了できませんでした。"},
    {0xA002B, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "設備の切替えで図面を終了または再開できませんでした。"},
    {0xA002C, MB_OK | MB_ICONHAND, SHOW_BOX, "内部エラーが発生しました。プログラムを終了します。"},
    {0x14001A, MB_OK | MB_ICONEXCLAMATION, SHOW_BOX, "0 より大きい値を入力してください。"},
};

// The current message, shared by all functions below. Each successful bmsgSet overwrites it, so
// its text and number must be read before the next one is set.
DWORD s_id = 0;
int s_kind = 0;
// How the message is waiting to be shown: SHOW_BOX, SHOW_STSBAR, or 0 once it has been displayed
// or cleared.
int s_sts = 0;
UINT s_style = MB_OK;
std::string s_text;

// Takes the first entry with the number, so a second one with the same number would not be
// reached. Null means an unlisted number, for which bmsgGetStyle and bmsgSet have their own
// fallback.
const MsgEntry* Find(DWORD id)
{
    for (const MsgEntry& e : s_table)
        if (e.id == id)
            return &e;
    return nullptr;
}

std::string Expand(const char* tmpl, const std::vector<std::string>& args)
{
    std::string r;
    for (const char* p = tmpl; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        // Both bytes of a double-byte character are copied in one step, so the trail byte is not
        // examined as a character of its own.
        if (Cp932CharLen(p) == 2) {
            r += p[0];
            r += p[1];
            ++p;
            continue;
        }
        // One digit is read: %1 takes args[0], and "%10" is %1 followed by a 0. A placeholder
        // without a text disappears, while a % before anything else stays. Inserted texts are not
        // scanned again, so a %1 inside a file name remains as it is.
        if (c == '%' && p[1] >= '1' && p[1] <= '9') {
            size_t i = (size_t)(p[1] - '1');
            if (i < args.size())
                r += args[i];
            ++p;
            continue;
        }
        r += (char)c;
    }
    return r;
}

int DefaultAnswer(UINT style)
{
    // The mask leaves the button set without icon or modality. Each set named here gets its first
    // button, so an unattended run says yes to questions and aborts where abort is offered.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

// One of the three conditions is enough: a batch mode from 1 to 3, an open mode from 1 to 3, or a
// running job. Other mode values leave the question to the user.
bool NobodyToAsk()
{
    const BGB_CSys& s = BGB_sCSys;
    if (s.m_nBatchMode >= 1 && s.m_nBatchMode <= 3)
        return true;
    if (s.m_dwOpenMode >= 1 && s.m_dwOpenMode <= 3)
        return true;
    return BOP_CManager::Instance()->IsJobMode();
}

}  // namespace

UINT bmsgGetStyle(DWORD id, int kind)
{
    const UINT question = MB_YESNO | MB_ICONQUESTION;
    const MsgEntry* e = Find(id);
    // An unlisted number still gets usable buttons: Yes and No for kind 2, a plain OK for other
    // kinds.
    if (!e) return kind == 2 ? question : (MB_OK | MB_ICONEXCLAMATION);
    // A message asked as a question (kind 2) gets a question's buttons,
    // whatever its entry shows otherwise.
    if (kind == 2 && (e->style & MB_TYPEMASK) == MB_OK) return question;
    return e->style;
}

// The inserted texts are character pointers ended by a null pointer; a null text means that there
// are none. Answers 1 when the message was stored and 0 for number 0.
int bmsgSet(DWORD id, int kind, const char* text, ...)
{
    std::vector<std::string> args;
    va_list ap;
    va_start(ap, text);
    for (const char* t = text; t; t = va_arg(ap, const char*)) {
        args.push_back(t);
        // Limits the reading to 64 texts when no null pointer has come by then. A listed message
        // can use the first nine; an unlisted one shows them all.
        if (args.size() >= 64)
            break;
    }
    va_end(ap);

    ltraceCall("bmsgSet", "0x%lX,%d", (unsigned long)id, kind);
    // Number 0 is no message: the one set before stays current.
    if (id == 0)
        return 0;
    s_id = id;
    s_kind = kind;
    s_style = bmsgGetStyle(id, kind);
    if (const MsgEntry* e = Find(id)) {
        s_text = Expand(e->text, args);
        s_sts = e->show;
    } else {
        char head[96];
        // An unlisted number is shown itself, so the message is not lost: 0x40021 appears as
        // 0x00040021, with the inserted texts below it.
        _snprintf(head, sizeof(head), "お知らせがあります (メッセージ番号 0x%08lX)", (unsigned long)id);
        head[sizeof(head) - 1] = 0;
        s_text = head;
        for (const std::string& a : args) {
            // Empty texts and bare line feeds would just add blank lines.
            if (a.empty() || a == "\n")
                continue;
            s_text += "\n";
            s_text += a;
        }
        s_sts = SHOW_BOX;
    }
    return 1;
}

int bmsgDispMsgBox(int flag)
{
    int answer;
    // Asked before the script, so an unattended run uses up no scripted answer.
    if (NobodyToAsk()) {
        answer = DefaultAnswer(s_style);
    } else {
        long scripted = 0;
        if (lscriptRequire("bmsgDispMsgBox", &scripted)) {
            answer = (int)scripted;
        } else {
            // Task modality also disables the thread's other top-level windows when there is no
            // owner, as before the main window exists.
            UINT style = s_style | (flag == 1 ? MB_SYSTEMMODAL : MB_TASKMODAL);
            // The handle may outlive its window, so it is checked first; a box with an invalid
            // owner would not come up.
            HWND owner = BGB_sCSys.m_hMainWnd && IsWindow(BGB_sCSys.m_hMainWnd) ? BGB_sCSys.m_hMainWnd : nullptr;
            answer = MessageBoxA(owner, s_text.c_str(), "QuonCnv", style);
        }
    }
    ltraceCall("bmsgDispMsgBox", "0x%lX,%s,%d", (unsigned long)s_id, s_text.c_str(), answer);
    // Marks the message as shown but keeps its text, number and kind for the getters.
    s_sts = 0;
    return answer;
}

// Leaves the current message alone, so it can be called between bmsgSet and its display. A null
// text is shown empty, and a null caption becomes the program's name.
int BdlInitTimeMessageBox(const char* text, const char* caption, UINT style, int flag)
{
    if (!text) text = "";
    int answer;
    if (NobodyToAsk()) {
        answer = DefaultAnswer(style);
    } else {
        long scripted = 0;
        if (lscriptRequire("BdlInitTimeMessageBox", &scripted)) {
            answer = (int)scripted;
        } else {
            // The caller's modality is removed first: the modes are values of one field, and
            // combining two of them would give a third value.
            UINT s = (style & ~(UINT)MB_MODEMASK) | (flag == 1 ? MB_SYSTEMMODAL : MB_TASKMODAL);
            HWND owner = BGB_sCSys.m_hMainWnd && IsWindow(BGB_sCSys.m_hMainWnd) ? BGB_sCSys.m_hMainWnd : nullptr;
            answer = MessageBoxA(owner, text, caption ? caption : "QuonCnv", s);
        }
    }
    ltraceCall("BdlInitTimeMessageBox", "%s,0x%X,%d", text, style, answer);
    return answer;
}

void bmsgDispStsBar()
{
    BGB_CSys& s = BGB_sCSys;
    size_t n = s_text.size();
    // One byte stays free for the terminator.
    if (n >= sizeof(s.m_szMsgText))
        n = sizeof(s.m_szMsgText) - 1;
    // Never cut a double-byte character in two.
    size_t keep = 0;
    // Walks from the start, because a byte in the middle does not tell whether it is a lead or a
    // trail byte. Three double-byte characters with 5 bytes of room: i reaches 2, then 4, and 4 +
    // 2 exceeds 5, so 4 bytes are kept.
    for (size_t i = 0; i < n;) {
        size_t w = Cp932IsLead(s_text[i]) ? 2 : 1;
        if (i + w > n) break;
        i += w;
        keep = i;
    }
    memcpy(s.m_szMsgText, s_text.data(), keep);
    s.m_szMsgText[keep] = 0;
    ltraceCall("bmsgDispStsBar", "0x%lX,%s", (unsigned long)s_id, s.m_szMsgText);
    s_sts = 0;
    if (s.m_hMainWnd && IsWindow(s.m_hMainWnd))
        SendMessageA(s.m_hMainWnd, WM_USER + 0x68, 46, 0);
}

int bmsgGetSts() { return s_sts; }
DWORD bmsgGetMsgNo() { return s_id; }
int bmsgGetKind() { return s_kind; }
// The pointer is good until the next bmsgSet or bmsgClear changes the text.
const char* bmsgGetText() { return s_text.c_str(); }

// Back to the values at program start, the style included, so nothing of the old message reaches
// the next display.
void bmsgClear()
{
    s_id = 0;
    s_kind = 0;
    s_sts = 0;
    s_style = MB_OK;
    s_text.clear();
}
