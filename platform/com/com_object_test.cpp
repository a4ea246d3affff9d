/*
 * Tests the object-implementation helpers with a Square that implements IShape and IFileStore
 * (which extends IStore) and counts its live instances. The tests cover QueryInterface results and
 * identity, reference counts through ComPtr, and the module lock count, which live objects and
 * LockServer keep but class objects do not. They also check ClassFactory's refusals, ClassTable's
 * single creation under concurrent first requests, and task-memory string copies.
 */
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/class_factory.h"
#include "platform/com/class_table.h"
#include "platform/com/task_memory.h"

namespace plat::com {
namespace {

struct IShape : IUnknown {
  static constexpr Guid kIid = MakeGuid("{11111111-2222-3333-4444-555555555555}");
  virtual int Corners() = 0;
};

struct IStore : IUnknown {
  static constexpr Guid kIid = MakeGuid("{21111111-2222-3333-4444-555555555555}");
  virtual int Saved() = 0;
};

// An interface that extends another: asking for the base must work too.
struct IFileStore : IStore {
  static constexpr Guid kIid = MakeGuid("{31111111-2222-3333-4444-555555555555}");
  using BaseInterface = IStore;
  virtual int Files() = 0;
};

constexpr Guid kUnknownIid = MakeGuid("{41111111-2222-3333-4444-555555555555}");

class Square : public ComObject<IShape, IFileStore> {
 public:
  // Constructed minus destroyed Squares, so a test can see exactly when the last reference frees
  // the object.
  static inline int alive = 0;
  Square() { ++alive; }
  ~Square() override { --alive; }
  int Corners() override { return 4; }
  int Saved() override { return 1; }
  int Files() override { return 2; }
};

TEST(ComObject, QueryInterfaceFollowsTheRules) {
  ComPtr<IShape> shape = MakeComObject<Square>();
  ASSERT_EQ(Square::alive, 1);

  ComPtr<IFileStore> file_store;
  ComPtr<IStore> store;
  ASSERT_EQ(shape.As(&file_store), S_OK);
  ASSERT_EQ(shape.As(&store), S_OK);  // through IFileStore's base
  EXPECT_EQ(store->Saved(), 1);
  EXPECT_EQ(file_store->Files(), 2);

  // Every interface gives the same identity.
  ComPtr<IUnknown> a, b, c;
  ASSERT_EQ(shape.As(&a), S_OK);
  ASSERT_EQ(file_store.As(&b), S_OK);
  ASSERT_EQ(store.As(&c), S_OK);
  // All IUnknown pointers are equal because QueryInterface always answers IUnknown through the
  // first listed interface.
  EXPECT_EQ(a, b);
  EXPECT_EQ(b, c);

  // out starts non-null so the test can see that a failed QueryInterface clears it.
  void* out = &out;
  EXPECT_EQ(shape->QueryInterface(kUnknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(shape->QueryInterface(IShape::kIid, nullptr), E_POINTER);

  // Each successful QueryInterface took a reference: the object lives until the last goes.
  for (auto* p : {&a, &b, &c}) p->Reset();
  store.Reset();
  file_store.Reset();
  EXPECT_EQ(Square::alive, 1);
  // Only shape holds a reference now, so AddRef reports 2 and Release takes it back to 1.
  EXPECT_EQ(shape->AddRef(), 2u);
  EXPECT_EQ(shape->Release(), 1u);
  shape.Reset();
  EXPECT_EQ(Square::alive, 0);
}

TEST(ComObject, ComPtrKeepsCountsBalanced) {
  IShape* raw = nullptr;
  {
    ComPtr<IShape> first = MakeComObject<Square>();
    ComPtr<IShape> copy = first;        // +1
    ComPtr<IShape> moved = std::move(copy);  // no change
    EXPECT_FALSE(copy);
    ASSERT_EQ(moved.CopyTo(&raw), S_OK);     // +1, owned by `raw`
    ComPtr<IShape> adopted;
    adopted.Attach(moved.Detach());          // no change
    EXPECT_EQ(raw->AddRef(), 4u);            // first, adopted, raw, this call
    raw->Release();
  }
  EXPECT_EQ(Square::alive, 1);  // only `raw` is left
  EXPECT_EQ(raw->Release(), 0u);
  EXPECT_EQ(Square::alive, 0);
}

TEST(ModuleLock, CountsLiveObjectsAndServerLocksButNotClassObjects) {
  // The test starts from a count of zero, so the exact values below come from this test's objects
  // only.
  ASSERT_EQ(ModuleLockCount(), 0);
  ComPtr<IUnknown> factory;
  ASSERT_EQ(ClassFactory<Square>::Create(factory.Put()), S_OK);
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);  // a class object alone keeps nothing loaded

  ComPtr<IClassFactory> class_factory;
  ASSERT_EQ(factory.As(&class_factory), S_OK);
  ComPtr<IShape> shape;
  ASSERT_EQ(class_factory->CreateInstance(nullptr, IShape::kIid, shape.PutVoid()), S_OK);
  // The shape is counted and the factory that made it is not, so the count is 1.
  EXPECT_EQ(ModuleLockCount(), 1);
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
  shape.Reset();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);

  // LockServer(true) adds to the same count that live objects keep.
  EXPECT_EQ(class_factory->LockServer(true), S_OK);
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
  EXPECT_EQ(class_factory->LockServer(false), S_OK);
  // An unlock without a lock is refused rather than letting the count go negative, which would
  // later report "can unload" under a live object.
  EXPECT_EQ(class_factory->LockServer(false), E_UNEXPECTED);
  EXPECT_EQ(ModuleLockCount(), 0);
}

TEST(ClassFactory, RefusesAggregationAndUnknownInterfacesWithoutLeaking) {
  ComPtr<IUnknown> factory;
  ASSERT_EQ(ClassFactory<Square>::Create(factory.Put()), S_OK);
  ComPtr<IClassFactory> class_factory;
  ASSERT_EQ(factory.As(&class_factory), S_OK);

  void* out = &out;
  // Passing any outer object asks for aggregation, which ClassFactory refuses before creating
  // anything.
  EXPECT_EQ(class_factory->CreateInstance(factory.Get(), IShape::kIid, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  out = &out;
  // Here a Square is created, then QueryInterface fails and the temporary pointer releases it, so
  // alive is back to 0 as checked below.
  EXPECT_EQ(class_factory->CreateInstance(nullptr, kUnknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(class_factory->CreateInstance(nullptr, IShape::kIid, nullptr), E_POINTER);
  EXPECT_EQ(Square::alive, 0);
  EXPECT_EQ(ModuleLockCount(), 0);
}

std::atomic<int> g_factories_made{0};

HRESULT MakeCountedFactory(IUnknown** object) {
  ++g_factories_made;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the race window
  return ClassFactory<Square>::Create(object);
}

TEST(ClassTable, MakesEachClassObjectOnceAndAnswersOnlyForItsClasses) {
  constexpr Guid kSquareClsid = MakeGuid("{51111111-2222-3333-4444-555555555555}");
  ClassTable table({{kSquareClsid, &MakeCountedFactory}});

  void* out = &out;
  EXPECT_EQ(table.GetClassObject(kUnknownIid, IClassFactory::kIid, &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(table.GetClassObject(kSquareClsid, IClassFactory::kIid, nullptr), E_POINTER);
  EXPECT_EQ(table.GetClassObject(kSquareClsid, kUnknownIid, &out), E_NOINTERFACE);

  // The E_NOINTERFACE call above already made the class object; Clear drops it so the racing
  // threads must create it afresh.
  g_factories_made = 0;
  table.Clear();
  std::vector<std::thread> threads;
  std::vector<ComPtr<IClassFactory>> seen(8);
  for (auto& s : seen)
    threads.emplace_back(
        [&] { table.GetClassObject(kSquareClsid, IClassFactory::kIid, s.PutVoid()); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_factories_made, 1);
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(TaskMemory, StringsAreTerminatedCopies) {
  char16_t* text = TaskMemString(u"Gruppenrichtlinie \u00E4");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Gruppenrichtlinie \u00E4");
  TaskMemFree(text);
  // An empty string still gets a buffer that holds just the terminator.
  char16_t* empty = TaskMemString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], u'\0');
  TaskMemFree(empty);
  // TaskMemFree accepts null, and the test only needs it to return.
  TaskMemFree(nullptr);
}

}  // namespace
}  // namespace plat::com
