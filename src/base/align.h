#pragma once
// Where a control sits in its parent: docked to an edge, filling what is
// left, or placed freely. A plain value; controls and stored labels hold it.

namespace tavlo {

enum class Align { None, Top, Bottom, Left, Right, Client };

}  // namespace tavlo
