#pragma once
// The root taskpad's tasks: links to the maker's pages about the product.
#include <span>

#include "snapin/framework/taskpad_item.h"

std::span<const TaskRow> RootTasks();
