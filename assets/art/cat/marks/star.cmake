# A star on the forehead and on the chest, a light tail tip.
set(STAR [=[M 0 -10 L 2.9 -4 L 9.5 -3.1 L 4.8 1.5 L 5.9 8.1 L 0 5 L -5.9 8.1 L -4.8 1.5 L -9.5 -3.1 L -2.9 -4 Z]=])
set(HEAD_MARK [=[
<path transform="translate(47 27) scale(0.9)" d="@STAR@" fill="@SHADE@" stroke="@SHADE@" stroke-width="1.5" stroke-linejoin="round"/>]=])
set(BODY_MARK [=[
<path transform="translate(55 106) scale(1.15)" d="@STAR@" fill="@SHADE@" stroke="@SHADE@" stroke-width="1.5" stroke-linejoin="round"/>]=])
set(TAIL_MARK [=[
<path d="M 107 81 C 106 75 109 70 112 72" fill="none" stroke="@LIGHT@" stroke-width="10" stroke-linecap="round"/>]=])
