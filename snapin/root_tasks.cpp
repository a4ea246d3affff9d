/*
 * Holds the root taskpad's rows, which RootTasks hands out as a span over a static table: five
 * image tasks, each opening a web page.
 */
#include "snapin/root_tasks.h"

#include "resources/resource.h"

namespace {

// Each row names the same module image for the mouse-over and mouse-off states, so the picture
// stays the same on hover; the command field is unused by these link rows.
constexpr TaskRow kRootTasks[] = {
    {TaskRow::kImage, IDR_TASK_NEWS_IMAGE, IDR_TASK_NEWS_IMAGE, nullptr, "News",
     "What is new about NIMBA 2000 at Veltrane Corporation", TaskRow::kLink, 0,
     "https://www.veltrane.example/nimba2000/news.htm"},
    {TaskRow::kImage, IDR_TASK_PRODUCT_IMAGE, IDR_TASK_PRODUCT_IMAGE, nullptr, "NIMBA 2000 Administrator",
     "About NIMBA 2000 Administrator", TaskRow::kLink, 0, "https://www.veltrane.example/nimba2000/administrator.htm"},
    {TaskRow::kImage, IDR_TASK_FEATURES_IMAGE, IDR_TASK_FEATURES_IMAGE, nullptr, "Features",
     "What NIMBA 2000 Administrator does for Group Policy", TaskRow::kLink, 0,
     "https://www.veltrane.example/nimba2000/features.htm"},
    {TaskRow::kImage, IDR_TASK_OVERVIEW_IMAGE, IDR_TASK_OVERVIEW_IMAGE, nullptr, "Product Overview",
     "The NIMBA 2000 family of products", TaskRow::kLink, 0, "https://www.veltrane.example/nimba2000/overview.htm"},
    {TaskRow::kImage, IDR_TASK_SUPPORT_IMAGE, IDR_TASK_SUPPORT_IMAGE, nullptr, "Support",
     "Help and support for NIMBA 2000", TaskRow::kLink, 0, "https://www.veltrane.example/nimba2000/support.htm"},
};

}  // namespace

std::span<const TaskRow> RootTasks() { return kRootTasks; }
