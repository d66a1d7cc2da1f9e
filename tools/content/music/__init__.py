"""The music's scores and the tool playing them."""
