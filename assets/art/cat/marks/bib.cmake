# Tuxedo: a big white bib, a white blaze down the forehead and a white tail tip.
set(HEAD_MARK [=[
<path d="M 42 14 L 54 14 L 50 40 L 46 40 Z" fill="@LIGHT@"/>]=])
set(BODY_MARK [=[
<path d="M 36 66 L 74 66 L 68 104 L 55 136 L 42 104 Z" fill="@LIGHT@"/>]=])
set(TAIL_MARK [=[
<path d="M 107 81 C 106 75 109 70 112 72" fill="none" stroke="@LIGHT@" stroke-width="10" stroke-linecap="round"/>]=])
