/*
 * Plain enums that the behaviours compare or switch on. None is 0 in each, so a value-initialised
 * field holds None.
 */
#pragma once
// The start moments and modes the reusable behaviours share.

enum class EnableType { None = 0, OnActivate = 1, OnDeactivate = 2 };
enum class StartTypingOn { None = 0, OnCreate = 1, OnFirstFrame = 2, OnActivate = 3 };
enum class CallEvventOn { None = 0, OnCreate = 1, OnFirstFrame = 2, OnActivate = 3, OnDeactivate = 4 };
// AutoTyping treats None like Loop.
enum class TypingTextType { None = 0, Forward = 1, Backward = 2, Loop = 3 };
enum class DragType { None = 0, Both = 1, LeftRight = 2, UpDown = 3 };
enum class DirectionType { None = 0, All = 1, Up = 2, Down = 3, Left = 4, Right = 5 };
