# A heart on the forehead and on the chest.
set(HEART [=[M 0 8 C -12 0 -10 -9 -4 -9 C -1.5 -9 0 -7 0 -5 C 0 -7 1.5 -9 4 -9 C 10 -9 12 0 0 8 Z]=])
set(HEAD_MARK [=[
<path transform="translate(47 27)" d="@HEART@" fill="@SHADE@"/>]=])
set(BODY_MARK [=[
<path transform="translate(55 107) scale(1.3)" d="@HEART@" fill="@SHADE@"/>]=])
set(TAIL_MARK [=[
<use xlink:href="#tail" stroke="@SHADE@" stroke-width="10" stroke-dasharray="3 20" stroke-dashoffset="-20"/>]=])
