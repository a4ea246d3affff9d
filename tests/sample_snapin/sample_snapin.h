/*
 * Declares the two objects of a test snap-in. SampleSnapin exists once per console document and
 * implements the component-data, context-menu, property-sheet, persistence and help interfaces,
 * plus ISampleEvents. SampleComponent exists once per view and adds the control bar and task pad.
 * The component reaches the snap-in through a ComPtr and writes to the same event log, so tests
 * see one ordered record of notifications from both objects. Both objects share the node tree
 * under root_, the label and the dirty flag, and both route menus, commands and property pages
 * through the snap-in's NodeRef helpers. Tests set failures with FailNext, and TakeFailure
 * consumes them one call at a time.
 */
#pragma once
// The sample snap-in object (one per console document) and its component (one per view).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/mmc/stream.h"
#include "tests/sample_snapin/sample_data_object.h"
#include "tests/sample_snapin/sample_events.h"
#include "tests/sample_snapin/sample_model.h"

namespace sample {

// The per-document object: tests reach its event log and failure injection through the
// ISampleEvents base, while the console uses the other interfaces.
class SampleSnapin
    : public plat::com::ComObject<plat::mmc::IComponentData, plat::mmc::IExtendContextMenu,
                                  plat::mmc::IExtendPropertySheet, plat::mmc::IPersistStream,
                                  plat::mmc::ISnapinHelp2, ISampleEvents> {
 public:
  SampleSnapin();

  // IComponentData
  HRESULT Initialize(plat::com::IUnknown* console) override;
  HRESULT CreateComponent(plat::mmc::IComponent** component) override;
  HRESULT Notify(plat::mmc::IDataObject* object, plat::mmc::NotifyType event,
                 plat::mmc::LParam arg, plat::mmc::LParam param) override;
  HRESULT Destroy() override;
  HRESULT QueryDataObject(plat::mmc::MmcCookie cookie, plat::mmc::DataObjectType type,
                          plat::mmc::IDataObject** object) override;
  HRESULT GetDisplayInfo(plat::mmc::ScopeDataItem* item) override;
  HRESULT CompareObjects(plat::mmc::IDataObject* a, plat::mmc::IDataObject* b) override;
  // IExtendContextMenu
  HRESULT AddMenuItems(plat::mmc::IDataObject* object, plat::mmc::IContextMenuCallback* callback,
                       std::int32_t* insertion_allowed) override;
  HRESULT Command(std::int32_t command, plat::mmc::IDataObject* object) override;
  // IExtendPropertySheet
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* callback, std::intptr_t handle,
                              plat::mmc::IDataObject* object) override;
  HRESULT QueryPagesFor(plat::mmc::IDataObject* object) override;
  // IPersistStream
  HRESULT GetClassID(plat::Guid* clsid) override;
  // Reports S_OK while dirty_ is set and S_FALSE otherwise; dirty_ starts false, and MarkDirty is
  // the shown way to set it.
  HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT Load(plat::mmc::IStream* stream) override;
  HRESULT Save(plat::mmc::IStream* stream, bool clear_dirty) override;
  HRESULT GetSizeMax(std::uint64_t* size) override;
  // ISnapinHelp2
  HRESULT GetHelpTopic(char16_t** help_file) override;
  HRESULT GetLinkedTopics(char16_t** help_files) override;
  // ISampleEvents
  const std::vector<std::string>& Events() override { return events_; }
  void ClearEvents() override { events_.clear(); }
  // Keyed by call name: a second FailNext for the same call replaces the pending status instead of
  // queuing another.
  void FailNext(const std::string& call, HRESULT status) override { failures_[call] = status; }

  // Shared with the component.
  void Log(const std::string& event) { events_.push_back(event); }
  // The failure a test asked for this call, once; S_OK otherwise.
  HRESULT TakeFailure(const std::string& call);
  // A mutable reference into the one tree that both the snap-in and its components work on.
  Node& root() { return root_; }
  // Node of a cookie (0: the root); nullptr for one this snap-in does not have.
  Node* NodeOf(plat::mmc::MmcCookie cookie);
  // Delegates to root_.Contains, letting callers reject node pointers that do not belong to this
  // instance's tree.
  bool Owns(const Node* node) const { return root_.Contains(node); }
  plat::mmc::IConsole2* console() const { return console_.Get(); }
  plat::mmc::IConsoleNameSpace2* name_space() const { return namespace_.Get(); }
  // Adds an item to Folder A (commands, tasks and the toolbar do this).
  void AddItem(Node& folder);
  void SetLabel(std::u16string label);
  const std::u16string& label() const { return label_; }
  void MarkDirty() { dirty_ = true; }
  // Menus and commands shared by both objects.
  HRESULT AddNodeMenu(const NodeRef& ref, plat::mmc::IContextMenuCallback* callback, std::int32_t allowed);
  HRESULT RunCommand(std::int32_t command, const NodeRef& ref);
  HRESULT AddNodePages(const NodeRef& ref, plat::mmc::IPropertySheetCallback* callback, std::intptr_t handle);

 private:
  void BuildRoot();
  void InsertChildren(Node& node);
  std::u16string RootName() const;

  plat::com::ComPtr<plat::mmc::IConsole2> console_;
  plat::com::ComPtr<plat::mmc::IConsoleNameSpace2> namespace_;
  Node root_;
  std::u16string root_text_;  // kept for GetDisplayInfo's pointer
  std::u16string label_;
  bool dirty_ = false;
  int new_folders_ = 0;
  std::vector<std::string> events_;
  // Holds one pending status per call name; FailNext fills it and TakeFailure reads it.
  std::map<std::string, HRESULT> failures_;
};

// The per-view object; it holds no Node of its own and works on the snap-in's tree.
class SampleComponent
    : public plat::com::ComObject<plat::mmc::IComponent, plat::mmc::IExtendContextMenu,
                                  plat::mmc::IExtendPropertySheet, plat::mmc::IExtendControlbar,
                                  plat::mmc::IExtendTaskPad> {
 public:
  explicit SampleComponent(SampleSnapin* snapin);

  // IComponent
  HRESULT Initialize(plat::mmc::IConsole* console) override;
  HRESULT Notify(plat::mmc::IDataObject* object, plat::mmc::NotifyType event,
                 plat::mmc::LParam arg, plat::mmc::LParam param) override;
  HRESULT Destroy(plat::mmc::MmcCookie cookie) override;
  HRESULT QueryDataObject(plat::mmc::MmcCookie cookie, plat::mmc::DataObjectType type,
                          plat::mmc::IDataObject** object) override;
  HRESULT GetResultViewType(plat::mmc::MmcCookie cookie, char16_t** view, std::int32_t* options) override;
  HRESULT GetDisplayInfo(plat::mmc::ResultDataItem* item) override;
  // Returns E_NOTIMPL, as GetDescriptiveText and GetListPadInfo below do; GetBackground instead
  // returns S_OK without writing its output.
  HRESULT CompareObjects(plat::mmc::IDataObject*, plat::mmc::IDataObject*) override { return E_NOTIMPL; }
  // IExtendContextMenu
  HRESULT AddMenuItems(plat::mmc::IDataObject* object, plat::mmc::IContextMenuCallback* callback,
                       std::int32_t* insertion_allowed) override;
  HRESULT Command(std::int32_t command, plat::mmc::IDataObject* object) override;
  // IExtendPropertySheet
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* callback, std::intptr_t handle,
                              plat::mmc::IDataObject* object) override;
  HRESULT QueryPagesFor(plat::mmc::IDataObject* object) override;
  // IExtendControlbar
  HRESULT SetControlbar(plat::mmc::IControlbar* controlbar) override;
  HRESULT ControlbarNotify(plat::mmc::NotifyType event, plat::mmc::LParam arg, plat::mmc::LParam param) override;
  // IExtendTaskPad
  HRESULT TaskNotify(plat::mmc::IDataObject* object, plat::mmc::Variant* arg, plat::mmc::Variant* param) override;
  HRESULT EnumTasks(plat::mmc::IDataObject* object, const char16_t* group, plat::mmc::IEnumTASK** tasks) override;
  HRESULT GetTitle(const char16_t* group, char16_t** title) override;
  HRESULT GetDescriptiveText(const char16_t*, char16_t**) override { return E_NOTIMPL; }
  HRESULT GetBackground(const char16_t*, plat::mmc::MmcTaskDisplayObject*) override { return S_OK; }
  HRESULT GetListPadInfo(const char16_t*, char16_t**) override { return E_NOTIMPL; }

 private:
  HRESULT Show(Node& node, bool showing);
  // Forwards to the snap-in, so events from every view land in the same log as the snap-in's own.
  void Log(const std::string& e) { snapin_->Log(e); }

  // Link back to the owning snap-in; the tree, label, event log and failure table all live there.
  plat::com::ComPtr<SampleSnapin> snapin_;
  plat::com::ComPtr<plat::mmc::IConsole> console_;
  plat::com::ComPtr<plat::mmc::IResultData> result_;
  plat::com::ComPtr<plat::mmc::IHeaderCtrl> header_;
  plat::com::ComPtr<plat::mmc::IControlbar> controlbar_;
  plat::com::ComPtr<plat::com::IUnknown> toolbar_;
  // Points into the snap-in's tree rather than owning a Node; it starts as nullptr.
  Node* shown_ = nullptr;
  std::u16string cell_;  // the text GetDisplayInfo points at
};

// "EXPAND", "SHOW", ...: the name tests read in the event log.
std::string EventName(plat::mmc::NotifyType event);
std::string Narrow(const std::u16string& text);

}  // namespace sample
