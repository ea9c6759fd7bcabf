# Patched: a brown patch over one ear and eye, one on the back, a dark tail.
set(HEAD_MARK [=[
<path d="M 50 10 C 70 10 88 24 88 44 C 80 46 68 44 62 36 C 56 30 52 24 50 10 Z" fill="@SHADE@"/>]=])
set(BODY_MARK [=[
<path d="M 70 66 C 90 70 98 92 96 112 C 86 110 78 98 76 88 C 74 80 70 74 70 66 Z" fill="@SHADE@"/>
<path d="M 10 120 C 20 112 30 118 30 136 L 10 136 Z" fill="@SHADE@"/>]=])
set(TAIL_MARK [=[
<path d="M 104 112 C 110 102 110 94 107 89 C 101 77 106 68 112 72" fill="none" stroke="@SHADE@" stroke-width="10" stroke-linecap="round"/>]=])
