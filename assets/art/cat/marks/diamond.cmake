# Diamonds: one on the forehead, a column of three on the chest, a band on the tail.
set(HEAD_MARK [=[
<path d="M 48 18 L 55 27 L 48 36 L 41 27 Z" fill="@SHADE@"/>]=])
set(BODY_MARK [=[
<path d="M 55 86 L 60 93 L 55 100 L 50 93 Z M 55 102 L 60 109 L 55 116 L 50 109 Z M 55 118 L 60 125 L 55 132 L 50 125 Z" fill="@SHADE@"/>]=])
set(TAIL_MARK [=[
<use xlink:href="#tail" stroke="@SHADE@" stroke-width="10" stroke-dasharray="8 40" stroke-dashoffset="-18"/>]=])
