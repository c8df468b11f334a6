#pragma once
// The root of the layer's class tree: run-time class information and dynamic creation, so that a
// document template can create the shell's document, frame and view from RUNTIME_CLASS(...).

#include "platform/core/Types.h"

#include <cassert>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
    LPCTSTR m_lpszClassName;
    CObject* (*m_pfnCreateObject)();          // null for classes that cannot be created dynamically
    CRuntimeClass* (*m_pfnGetBaseClass)();    // null for CObject

    // A new object of this class, or null when the class is not dynamically creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                                               \
public:                                                                                           \
    static CRuntimeClass* GetThisClass();                                                         \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                             \
    DECLARE_DYNAMIC(class_name)                                                                   \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                              \
    CRuntimeClass* class_name::GetThisClass() {                                                   \
        static CRuntimeClass rc{#class_name, pfnNew, &base_class_name::GetThisClass};             \
        return &rc;                                                                               \
    }                                                                                             \
    CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                            \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                          \
    CObject* class_name::CreateObject() { return new class_name; }                                \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, &class_name::CreateObject)

// Debug checks: ASSERT holds in debug builds only, VERIFY always evaluates its expression.
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) assert(f)
#define VERIFY(f) assert(f)
#endif
#define ASSERT_VALID(pOb) ((pOb)->AssertValid())

class CObject {
public:
    virtual ~CObject() = default;

    static CRuntimeClass* GetThisClass();
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext& dc) const;

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// The stored form of a document. The layer never stores documents; the class exists so that a
// document's Serialize has its usual shape.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    explicit CArchive(Mode nMode) : m_nMode(nMode) {}
    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }

private:
    Mode m_nMode;
};

// Diagnostic dumps go nowhere; the class exists for the shape of Dump overrides.
class CDumpContext {};
