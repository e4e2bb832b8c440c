// CObject, run-time classes, the list of classes known by name, and the
// module's instance and resource handles.
#include "afx/afxcmd.h"
#include <string.h>

namespace {

HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResource = nullptr;

// Classes with dynamic creation, newest first. Filled while modules load
// (static objects), read afterwards; the lock keeps modules loaded on
// other threads safe.
const CRuntimeClass* g_pFirstClass = nullptr;
SRWLOCK g_classLock = SRWLOCK_INIT;

} // namespace

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    return g_hInstance ? g_hInstance : GetModuleHandleA(nullptr);
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance)
{
    g_hInstance = hInstance;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstance)
{
    g_hResource = hInstance;
}

// -- CRuntimeClass ---------------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject) return nullptr;
    return (*m_pfnCreateObject)();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

const CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName) return nullptr;
    AcquireSRWLockShared(&g_classLock);
    const CRuntimeClass* p = g_pFirstClass;
    for (; p; p = p->m_pNextClass)
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0) break;
    ReleaseSRWLockShared(&g_classLock);
    return p;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    const CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass)
{
    // m_pNextClass is the list link kept by the framework itself
    CRuntimeClass* p = const_cast<CRuntimeClass*>(pNewClass);
    AcquireSRWLockExclusive(&g_classLock);
    p->m_pNextClass = g_pFirstClass;
    g_pFirstClass = p;
    ReleaseSRWLockExclusive(&g_classLock);
}

// -- CObject ---------------------------------------------------------------------

const CRuntimeClass CObject::classCObject = { "CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr };

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

CObject::~CObject() {}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return (pObject && pObject->IsKindOf(pClass)) ? pObject : nullptr;
}
