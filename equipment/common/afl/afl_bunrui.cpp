// Pipe and duct usage classes: the class names and the usage lists of the
// equipment dialogs. The arrays handed in are emptied first (RemoveAll
// deletes from the last element).
#include "afl/afl_hyojun.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <memory>

namespace {

const char* const kPipeNames[32] = {
    "汚水", "排水", "通気", "給水(上水)", "給水(井水)", "給水(中水)", "給湯(送り)", "給湯(返り)",
    "膨張", "消火", "連結送水", "スプリンクラー", "ガス", "蒸気", "還水", "温水(送り)",
    "温水(返り)", "冷水(送り)", "冷水(返り)", "冷却水(送り)", "冷却水(返り)", "冷媒", "冷温水(送り)",
    "冷温水(返り)", "ドレン", "油", "空気抜き", "高温水", "雨水", nullptr, "追焚き(送り)", "追焚き(返り)",
};
const char* const kDuctNames[7] = {"給気", "還気", "外気", "換気", "換気", "排気", "排煙"};
const char kOther[] = "その他";

template <class T> void Append(B_CAEAR<T>& a, const T& e)
{
    if (a.Create(8, 8))
        a.Add(&e);
}

template <class Y> void AppendClass(B_CAEAR<Y>& a, signed char c, const CString& name)
{
    Y y;
    std::memset(&y, 0, sizeof(y));
    zgbYotoSetBunrui(y, c);
    y.SetYotoName(name);
    Append(a, y);
}

template <class Y> bool HasClass(const B_CAEAR<Y>& a, signed char c)
{
    for (UINT i = 0; i < a.GetSize(); ++i)
        if (zgbYotoBunrui(*a.GetAt(i)) == c)
            return true;
    return false;
}

} // namespace

CString aflGetPipeShokBunruiName(signed char c)
{
    return c >= 0 && c < 32 && kPipeNames[c] ? CString(kPipeNames[c]) : CString(kOther);
}

CString aflGetDuctShokBunruiName(signed char c)
{
    return c >= 0 && c < 7 ? CString(kDuctNames[c]) : CString(kOther);
}

void aflGetPipeShokBunruiAllData(B_CAEAR<ZGB_CPyoto>& pipes)
{
    pipes.RemoveAll();
    for (int c = 0; c <= 28; ++c)
        AppendClass(pipes, (signed char)c, aflGetPipeShokBunruiName((signed char)c));
    for (int c : {30, 31, 29})
        AppendClass(pipes, (signed char)c, aflGetPipeShokBunruiName((signed char)c));
}

void aflGetDuctShokBunruiAllData(B_CAEAR<ZGB_CDyoto>& ducts)
{
    ducts.RemoveAll();
    for (int c = 0; c <= 6; ++c)
        AppendClass(ducts, (signed char)c, aflGetDuctShokBunruiName((signed char)c));
    AppendClass(ducts, (signed char)-1, aflGetDuctShokBunruiName(-1));
}

namespace {
// The displayed usages of the second usage table of the shipped table (the
// usages first to first + count - 1), one per class and named by their
// class; with phoons, the insulation entry of the same index goes along.
template <class Y, class Usages, class Name>
int Displayed(B_CAEAR<Y>& out, B_CAEAR<ZGB_CPhoon>* phoons, Usages usages, int first, int count, Name name)
{
    out.RemoveAll();
    if (phoons)
        phoons->RemoveAll();
    std::unique_ptr<tagAFL_CShoki> table(new tagAFL_CShoki());
    if (!aflReadShokTbl(table.get()))
        return 0;
    for (int i = first; i < first + count; ++i) {
        Y y = (table->shoki.*usages)[i];
        const signed char c = zgbYotoBunrui(y);
        if (!y.GetHyoji() || HasClass(out, c))
            continue;
        y.SetYotoName(name(c));
        Append(out, y);
        if (phoons)
            Append(*phoons, table->shoki.m_phoon[i]);
    }
    return 1;
}
} // namespace

int aflGetPipeShokBunruiAppData(B_CAEAR<ZGB_CPyoto>& pipes, B_CAEAR<ZGB_CPhoon>& phoons)
{
    return Displayed(pipes, &phoons, &ZGB_CShoki::m_pyoto, 60, 60, aflGetPipeShokBunruiName);
}

int aflGetDuctShokBunruiAppData(B_CAEAR<ZGB_CDyoto>& ducts)
{
    return Displayed(ducts, nullptr, &ZGB_CShoki::m_dyoto, 20, 20, aflGetDuctShokBunruiName);
}
